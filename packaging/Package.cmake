# The .deb (scripts/package). The program files go under /usr and belong to
# the package manager: Account, the updater and the installer step in
# /usr/lib/zhuqiaobao beside the marker that makes Account keep its program
# folder in the user's data folder (~/.local/share/zhuqiaobao, laid out on
# first start from the installer step and /usr/share/zhuqiaobao);
# /usr/bin/zhuqiaobao, the menu entry, the icons and the AppStream metadata.
#
# Every rule here is of the component "deb" and left out of a plain
# `cmake --install`, so the program folder of scripts/run stays as it is; the
# package holds this component only.
set(ZQB_APP_ID example.zhuqiaobao.Account)
set(_zqb_lib lib/zhuqiaobao)
set(_zqb_deb COMPONENT deb EXCLUDE_FROM_ALL)

install(TARGETS Account zqb-initdb RUNTIME DESTINATION ${_zqb_lib} ${_zqb_deb})
if(TARGET update)
  install(TARGETS update RUNTIME DESTINATION ${_zqb_lib} ${_zqb_deb})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/packaged DESTINATION ${_zqb_lib} ${_zqb_deb})
install(FILES ${CMAKE_SOURCE_DIR}/resources/Music/1.mp3 DESTINATION share/zhuqiaobao/Music ${_zqb_deb})

# The command on the search path is a link: Account finds its folder through
# the real path of its program file.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${_zqb_lib}/Account ${CMAKE_BINARY_DIR}/packaging/zhuqiaobao SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zhuqiaobao DESTINATION bin ${_zqb_deb})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ZQB_APP_ID}.desktop DESTINATION share/applications ${_zqb_deb})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ZQB_APP_ID}.metainfo.xml DESTINATION share/metainfo ${_zqb_deb})

# The program's own picture at the sizes of the icon theme, rendered from its
# SVG, and the SVG itself for any other size.
find_program(ZQB_RSVG_CONVERT rsvg-convert REQUIRED)
set(_zqb_svg ${CMAKE_SOURCE_DIR}/resources/icons/account.svg)
set(_zqb_icons)
foreach(_size 16 22 24 32 48 64 128 256 512)
  set(_png ${CMAKE_BINARY_DIR}/packaging/icons/${_size}/${ZQB_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${_size}
    COMMAND ${ZQB_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_zqb_svg}
    DEPENDS ${_zqb_svg} VERBATIM)
  list(APPEND _zqb_icons ${_png})
  install(FILES ${_png} DESTINATION share/icons/hicolor/${_size}x${_size}/apps ${_zqb_deb})
endforeach()
add_custom_target(zqb_package_icons ALL DEPENDS ${_zqb_icons})
install(FILES ${_zqb_svg} DESTINATION share/icons/hicolor/scalable/apps RENAME ${ZQB_APP_ID}.svg ${_zqb_deb})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zhuqiaobao)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "竹桥宝")
set(CPACK_PACKAGE_CONTACT "竹桥宝 <support@zhuqiaobao.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "household bookkeeping (竹桥宝记账软件)")
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A desktop program, with a Chinese user interface, for a family's
password-protected account books: income, expenses, transfers, debts,
credits and investments, plans and reminders, queries, reports and charts,
spreadsheet export and import, notes, backup and restore.

Each user's books live in ~/.local/share/zhuqiaobao; removing the package
leaves them there.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zhuqiaobao.example/zqb/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries it links come from dpkg-shlibdeps; these are loaded at run
# time: Qt's own Chinese texts, the CJK fonts,
# and GStreamer's playback and MP3 decoder for the reminder sound.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-translations-l10n, fonts-noto-cjk, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-pulseaudio | gstreamer1.0-alsa, qt6-wayland")
# A password remembered for a book goes to the desktop's credential store.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | kwalletmanager")
include(CPack)
