# Installation and the Debian package.
#
# The six programs and the quorvalex command go together into
# PREFIX/lib/quorvalex: a program hands over by starting its sibling from
# its own folder. PREFIX/bin/quorvalex is a symbolic link to the command
# there; the command finds its folder through /proc/self/exe, which names
# the link's target.

set(QUORVALEX_PROGRAM_DIR lib/quorvalex)

install(TARGETS QX000 QX001 QX002 QX003 QX004 QX005 quorvalex
        RUNTIME DESTINATION ${QUORVALEX_PROGRAM_DIR})
# The PDF drawing, which the printing programs load from their own folder;
# the chart and report drawing and the server, which the command loads.
install(TARGETS quorvalex_pdf_drawing quorvalex_drawings_module quorvalex_serve_module
        LIBRARY DESTINATION ${QUORVALEX_PROGRAM_DIR})

set(link ${CMAKE_BINARY_DIR}/install-links/quorvalex)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../${QUORVALEX_PROGRAM_DIR}/quorvalex ${link} SYMBOLIC)
# A symbolic link is installed as the link itself.
install(FILES ${link} DESTINATION bin)

# The man page names the suite's one version number; it is installed
# compressed, as Debian keeps its man pages (-n: the same bytes every build).
configure_file(${PROJECT_SOURCE_DIR}/doc/quorvalex.1.in ${CMAKE_BINARY_DIR}/doc/quorvalex.1 @ONLY)
execute_process(COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/doc/quorvalex.1 COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/doc/quorvalex.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/quorvalex)

# The systemd unit of `quorvalex serve`. Its ExecStart names the installed
# command, whose prefix is known only when installing (/usr in the package,
# PREFIX for make install), so the unit is written then.
set(unit ${CMAKE_BINARY_DIR}/packaging/quorvalex.service)
# A component of its own, which its test installs alone.
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/packaging/quorvalex.service.in\" unit)
  string(REPLACE \"@PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" unit \"\${unit}\")
  file(WRITE \"${unit}\" \"\${unit}\")" COMPONENT service)
install(FILES ${unit} DESTINATION lib/systemd/system COMPONENT service)

# The installed suite, run from another folder, and its man page.
add_test(NAME InstallTest.InstalledSuiteRunsFromAnyFolderAndHasItsManPage
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstallTest.InstalledSuiteRunsFromAnyFolderAndHasItsManPage PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/leak-suppressions.txt"
  TIMEOUT 120)
# The service unit as installed, through systemd-analyze verify.
add_test(NAME InstallTest.ServiceUnitVerifies
         COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/service_unit_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstallTest.ServiceUnitVerifies PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/leak-suppressions.txt"
  SKIP_RETURN_CODE 77 TIMEOUT 120)

# Whoever builds the package for an office signs it: name and address.
set(QUORVALEX_MAINTAINER "QUORVALEX Maintainers <maintainers@quorvalex.example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
set(QUORVALEX_DEBIAN_RELEASE 1 CACHE STRING "Debian revision of the package")
set(QUORVALEX_DEBIAN_VERSION ${PROJECT_VERSION}-${QUORVALEX_DEBIAN_RELEASE})

# What Debian asks of every package's documentation folder: the licence in
# its machine-readable form and the package's own changelog. They belong to
# the package alone, not to a plain `make install`.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION share/doc/quorvalex COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides RENAME quorvalex
        DESTINATION share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvalex)
set(CPACK_PACKAGE_VENDOR "the QUORVALEX developers")
set(CPACK_PACKAGE_CONTACT "${QUORVALEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVALEX_DEBIAN_RELEASE})
# The package takes the whole install and the Debian files beside it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};quorvalex;ALL;/;${CMAKE_BINARY_DIR};quorvalex;debian;/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "mortgage amortization schedules and payment calculation at a text terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Six text-mode programs for a mortgage office: a master menu, conventional
and balloon mortgage schedules on the screen and to the printer (plain text
or PDF), and a level-payment calculator; and the quorvalex command, which
writes the same schedules as text, PDF, CSV or JSON for scripts, one loan or
a whole portfolio at a time.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries (cairo, Pango, fontconfig and what they need) are
# found by dpkg-shlibdeps; the fonts are files, not libraries:
# fonts-dejavu-core holds DejaVu Sans Mono, of the PDF printout, and DejaVu
# Sans regular and bold, of the chart and the client report. Without them
# those formats are refused (cli/drawing_fonts.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# A name in a script DejaVu lacks prints in one of these when installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk | fonts-wqy-microhei")
include(CPack)
