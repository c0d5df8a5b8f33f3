# Install rules and the Debian package: `cmake --install`, `cpack -G DEB`.
# The program finds its files as ../share/vorna beside its own folder, so the
# two folders stay siblings under the prefix.
include(GNUInstallDirs)

set(vorna_dist ${PROJECT_SOURCE_DIR}/dist)
set(vorna_staged ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${vorna_staged})

configure_file(${vorna_dist}/vorna.6.in ${vorna_staged}/vorna.6 @ONLY)
configure_file(${vorna_dist}/io.github.vorna.Vorna.metainfo.xml ${vorna_staged}/io.github.vorna.Vorna.metainfo.xml
               @ONLY)
# Debian keeps manual pages and changelogs compressed, without a time stamp.
foreach(file vorna.6 changelog)
  if(file STREQUAL changelog)
    set(source ${vorna_dist}/changelog)
  else()
    set(source ${vorna_staged}/${file})
  endif()
  add_custom_command(OUTPUT ${vorna_staged}/${file}.gz
                     COMMAND gzip -9n -c ${source} > ${vorna_staged}/${file}.gz
                     DEPENDS ${source}
                     COMMENT "Compressing ${file}")
  list(APPEND vorna_compressed ${vorna_staged}/${file}.gz)
endforeach()
add_custom_target(vorna-dist ALL DEPENDS ${vorna_compressed})

# Debian keeps games in /usr/games: the package puts the program there (the
# CPack project file below says so), a plain install in bin/.
install(CODE "set(vorna_bindir ${CMAKE_INSTALL_BINDIR})
if(NOT \"\$ENV{VORNA_PACKAGE_BINDIR}\" STREQUAL \"\")
  set(vorna_bindir \"\$ENV{VORNA_PACKAGE_BINDIR}\")
endif()")
install(TARGETS vorna RUNTIME DESTINATION \${vorna_bindir})
install(FILES ${VORNA_RUN_DIR}/gfx1.dat ${VORNA_RUN_DIR}/gfx2.dat ${VORNA_RUN_DIR}/gfxs.dat
              ${VORNA_RUN_DIR}/gfx_1.dat ${VORNA_RUN_DIR}/gfx_s.dat
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vorna)
install(FILES ${vorna_dist}/vorna.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${vorna_staged}/io.github.vorna.Vorna.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${VORNA_ICON_DIR}/${size}x${size}/apps/vorna.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${vorna_staged}/vorna.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The reader's README (how to start it, its keys and files), not the build guide.
install(FILES ${vorna_dist}/README.reader DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README)
install(FILES ${vorna_dist}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${vorna_staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})  # a native package: changelog.gz

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorna)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The VORNA #0 team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Polish disk magazine of 1995 for DOS PCs, in a window")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The VORNA #0 team <vorna@example.org>")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# No Homepage field: the project has no public address yet. CPack would take
# one from project(HOMEPAGE_URL), which stays unset until it has.
# CPack puts the summary first, as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VORNA #0 is a disk magazine of 1995 rebuilt to run in an SDL2 window: a
title picture under a moving wave, a main menu of six sections and twenty
articles on fifty-four pages, drawn with its own Polish bitmap font in VGA
colours. Pages turn with the arrow keys or the mouse wheel; Ctrl+F5 keeps a
screenshot and Ctrl+Alt+F5 or Ctrl+Shift+F5 records an animated GIF.")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake)
include(CPack)
