# The Debian package of both programs, made by CPack from the install rules:
#   cpack --config build/CPackConfig.cmake -B OUTDIR
# Depends comes from dpkg-shlibdeps on the installed programs.
set(PM_MAINTAINER "Quilvo developers <quilvo@example.org>")
execute_process(COMMAND date -u -R -d "${PM_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE PM_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
pm_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${PM_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer and tiler for a 256-colour desktop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "quilvo shows one picture at a time, mapped onto one fixed
palette of 256 colours, and steps through the pictures of its folder.
tesmar takes the pictures put on the clipboard into a gallery and composes
them over a tiled background, saving the result as a BMP file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
