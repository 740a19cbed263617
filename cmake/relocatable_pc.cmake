# Run by CPack after it has installed into its staging directory: in an
# archive, which may be unpacked anywhere, the pkg-config file finds its
# prefix from its own place (${pcfiledir}) rather than naming the staging
# directory.  A Debian package keeps the absolute prefix it was installed
# with (/usr).
if(NOT CPACK_GENERATOR MATCHES "^(TGZ|ZIP|TXZ|TBZ2|7Z)$")
  return()
endif()
file(GLOB_RECURSE pc_files "${CPACK_TEMPORARY_DIRECTORY}/*/pkgconfig/cssfilter.pc"
                           "${CPACK_TEMPORARY_DIRECTORY}/pkgconfig/cssfilter.pc")
foreach(pc IN LISTS pc_files)
  file(READ "${pc}" text)
  string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=\${pcfiledir}/${CPACK_CSSFILTER_PC_TO_PREFIX}"
         text "${text}")
  file(WRITE "${pc}" "${text}")
endforeach()
