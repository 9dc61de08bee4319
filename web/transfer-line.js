// The transfer's line below the screen: the file, the bytes so far (of its
// size, when the sender told it), the rate, and a Cancel button.

function formatBytes(count) {
  if (count < 10 * 1024) return count + ' bytes';
  if (count < 10 * 1024 * 1024) return (count / 1024).toFixed(0) + ' KB';
  return (count / (1024 * 1024)).toFixed(1) + ' MB';
}

export class TransferLine {
  constructor() {
    this.box = document.getElementById('transfer');
    this.text = document.getElementById('progress');
    this.cancel = document.getElementById('cancel');
    this.onCancel = null;
    this.cancel.addEventListener('click', () => {
      if (this.onCancel) this.onCancel();
    });
  }

  begin(onCancel) {
    this.onCancel = onCancel;
    this.cancel.hidden = false;
    this.box.hidden = false;
    this.show('Receiving files by Zmodem\u2026');
  }

  progress({ name, received, size, seconds }) {
    const of = size !== null && size !== undefined ? ' of ' + formatBytes(size) : '';
    const rate = formatBytes(Math.round(received / Math.max(seconds, 0.001)));
    this.show(name + ': ' + formatBytes(received) + of + ', ' + rate + '/s');
  }

  // The transfer is over; the line stays with what happened.
  end(text) {
    this.onCancel = null;
    this.cancel.hidden = true;
    this.show(text);
  }

  show(text) {
    this.text.textContent = text;
  }
}
