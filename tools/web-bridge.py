#!/usr/bin/python3
# web-bridge.py [websockify's options]: Debian's websockify, with its
# command line, web server, WebSocket and process for each connection as
# they are, and one change to how a connection's bytes are passed on: a side
# is read only while what was read from it before has gone on to the other
# side. websockify itself reads the session whenever it has output and
# queues it for the caller without end, so a caller who sends keys and
# never reads grows the bridge's process by every screen and the session
# never finds its way to the caller full; here the caller's not reading
# stops the reads from the session (while its keys still go on to it), the
# session's socket fills, and the host's write limit ends it. Each way holds
# at most what one read of its side brings (64 KB from the session). The
# caller's socket is a plain one: the bridge's launcher gives websockify no
# certificate (TLS belongs to the web server in front).
import select
import sys
import time

from websockify import websocketproxy


class BoundedProxyRequestHandler(websocketproxy.ProxyRequestHandler):
    def do_proxy(self, target):
        caller = self.request
        to_target = b''
        # Neither side may block the other: a send takes what fits and the
        # rest waits for select.
        caller.setblocking(False)
        target.setblocking(False)
        heartbeat = self.server.heartbeat
        next_ping = None
        if heartbeat:
            next_ping = time.monotonic() + heartbeat
        while True:
            if next_ping is not None and time.monotonic() > next_ping:
                next_ping = time.monotonic() + heartbeat
                self.send_ping()
            to_caller_waiting = bool(self.send_parts)
            readable = []
            writable = []
            if to_target:
                writable.append(target)
            else:
                readable.append(caller)
            if to_caller_waiting:
                writable.append(caller)
            else:
                readable.append(target)
            try:
                ins, outs, _ = select.select(readable, writable, [], 1)
            except InterruptedError:
                continue

            if caller in outs:
                self.send_frames()
            if caller in ins:
                frames, closed = self.recv_frames()
                to_target += b''.join(frames)
                if closed:
                    raise self.CClose(closed['code'], closed['reason'])
            if target in outs:
                try:
                    sent = target.send(to_target)
                except BlockingIOError:
                    sent = 0
                to_target = to_target[sent:]
            if target in ins:
                try:
                    output = target.recv(self.buffer_size)
                except BlockingIOError:
                    continue
                if not output:
                    raise self.CClose(1000, "Target closed")
                self.send_frames([output])


class BoundedWebSocketProxy(websocketproxy.WebSocketProxy):
    def __init__(self, *args, **kwargs):
        kwargs.pop('RequestHandlerClass', None)
        super().__init__(BoundedProxyRequestHandler, *args, **kwargs)


if __name__ == '__main__':
    websocketproxy.WebSocketProxy = BoundedWebSocketProxy
    sys.argv[0] = 'websockify'
    websocketproxy.websockify_init()
