# Install rules beyond the tool's own (PREFIX/bin/kelvane, PREFIX/lib/kelvane/Kelvane.so) and
# the Debian package: `cpack -G DEB` in the build folder (./dev package) makes one .deb with
# the tool, the effect, the frei0r plugin, the manual page and bash completion. The panel is
# built into the tool.
set(KELVANE_PACKAGE_PREFIX /usr)

# frei0r hosts look in PREFIX/lib/frei0r-1: /usr/lib/frei0r-1 from the package.
install(TARGETS kelvane_frei0r LIBRARY DESTINATION lib/frei0r-1)

# kelvane(1) from the tool's own help, rebuilt whenever the tool is.
set(kelvane_man ${CMAKE_BINARY_DIR}/man/kelvane.1)
add_custom_command(OUTPUT ${kelvane_man}.gz
  COMMAND ${CMAKE_COMMAND} -DKELVANE=$<TARGET_FILE:kelvane> -DVERSION=${PROJECT_VERSION}
    -DEFFECT=${KELVANE_PACKAGE_PREFIX}/lib/kelvane/Kelvane.so -DOUT=${kelvane_man}
    -P ${CMAKE_CURRENT_LIST_DIR}/KelvaneManPage.cmake
  COMMAND gzip -9 -n -f ${kelvane_man}
  DEPENDS kelvane Kelvane ${CMAKE_CURRENT_LIST_DIR}/KelvaneManPage.cmake
  COMMENT "Writing the manual page kelvane(1) from kelvane --help")
add_custom_target(kelvane_man_page ALL DEPENDS ${kelvane_man}.gz)
install(FILES ${kelvane_man}.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kelvane-completion.bash
  DESTINATION share/bash-completion/completions RENAME kelvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${KELVANE_PACKAGE_PREFIX})
set(CPACK_PACKAGE_CONTACT "Kelvane developers <kelvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "three-band colour corrector for images and video, with a frei0r filter")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kelvane grades images, image sequences and video with the Kelvane effect (Kelvane.so),\n\
rendered as an editing host renders it: levels, balance wheels, hue and saturation for the\n\
shadows, midtones and highlights, and a soft secondary key. The frei0r filter 'kelvane'\n\
brings the same grade to ffmpeg's frei0r filter and to MLT (melt, Shotcut, Kdenlive).")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kelvane_VERSION_ARCH.deb
# Depends: what dpkg-shlibdeps finds the tool, the effect and the plugin linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hosts the frei0r filter is for; apt installs recommended packages by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg, melt")
include(CPack)
