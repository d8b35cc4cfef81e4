# The Windows program as Windows users take it: a ZIP with the executable, the licence and a short
# read-me, built with `cpack -G ZIP` in the Windows build folder.
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in
  ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE
  ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt COPYONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
  DESTINATION .)

set(CPACK_PACKAGE_NAME countdown3000)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Countdown 3000 developers")
set(CPACK_PACKAGE_FILE_NAME countdown3000-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
include(CPack)
