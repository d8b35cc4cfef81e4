# The Windows program's resource script, with its icon, application manifest and version record,
# made in the current build folder; `out_var` names the script.
function(countdown_windows_resources out_var)
  set(source ${PROJECT_SOURCE_DIR}/data/windows)
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  # The version record wants four numbers: 1.00.0003 is major 1, minor 0, revision 3.
  math(EXPR major "${PROJECT_VERSION_MAJOR}")
  math(EXPR minor "${PROJECT_VERSION_MINOR}")
  math(EXPR patch "${PROJECT_VERSION_PATCH}")
  set(VERSION_COMMAS "${major},${minor},0,${patch}")
  set(VERSION_DOTS "${major}.${minor}.0.${patch}")
  # The icon is the one render_icons makes (e2e_install checks that the two are the same), kept
  # in the tree so that a build without Qt has it.
  set(ICON_FILE ${source}/countdown3000.ico)
  set(MANIFEST_FILE ${out}/countdown3000.manifest)
  configure_file(${source}/countdown3000.manifest.in ${MANIFEST_FILE} @ONLY)
  configure_file(${source}/countdown3000.rc.in ${out}/countdown3000.rc @ONLY)
  set(${out_var} ${out}/countdown3000.rc PARENT_SCOPE)
endfunction()
