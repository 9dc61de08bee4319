# What "make install" puts in place, for the targets that this tree builds:
# the programs, the extension in lib/quorvik/, the man pages of man/, the
# sources of the sample board, the door's launcher with its example drop
# file and configuration, the board's door configuration in
# etc/quorvik/door.conf (only where there is none), the systemd units of
# dist/systemd/, the SSH files of dist/ssh/ and the web caller (the bridge
# as bin/quorvik-web, its proxy loop, the page's files as make web makes
# them in web/build/). Included last, so that every target is known.
include(GNUInstallDirs)

foreach(program qelutil quorvik-console qelview make-sample-board bbshost)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET quorvik)
  install(TARGETS quorvik LIBRARY DESTINATION lib/quorvik)
endif()

file(GLOB qv_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
install(FILES ${qv_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/board/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/sample-board)

# The systemd units of a listener, with the paths of the prefix given at
# install time (cmake --install --prefix), under lib/systemd/system.
install(CODE "
  foreach(unit quorvik.socket quorvik@.service)
    configure_file(\"${PROJECT_SOURCE_DIR}/dist/systemd/\${unit}\"
                   \"${PROJECT_BINARY_DIR}/systemd-units/\${unit}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\" TYPE FILE
         FILES \"${PROJECT_BINARY_DIR}/systemd-units/\${unit}\")
  endforeach()
")

install(PROGRAMS ${PROJECT_SOURCE_DIR}/dist/door/quorvik-door
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/door)
install(FILES ${PROJECT_SOURCE_DIR}/dist/door/DOOR32.SYS
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/door)
install(FILES ${PROJECT_SOURCE_DIR}/dist/door/door.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/door RENAME door.conf.example)

# The sysop's settings of the door: the example where there is no file yet;
# a file that is there is the sysop's and stays as it is.
install(CODE "
  set(conf \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/etc/quorvik/door.conf\")
  if(EXISTS \"\${conf}\" OR IS_SYMLINK \"\${conf}\")
    message(STATUS \"Kept: \${conf}\")
  else()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/etc/quorvik\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/dist/door/door.conf\")
  endif()
")

# The web caller: the bridge finds its proxy loop and the page under
# share/quorvik of its prefix, and the installed bbshost and extension.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/web-caller.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quorvik-web)
install(FILES ${PROJECT_SOURCE_DIR}/tools/web-bridge.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/web/build/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/web)

# SSH callers: the ForceCommand of the board's account, and the block of
# sshd_config that runs it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/dist/ssh/quorvik-ssh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/ssh)
install(FILES ${PROJECT_SOURCE_DIR}/dist/ssh/sshd_config.quorvik
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/ssh)
