# Read by cpack before it installs into the package: the program goes to games/.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{VORNA_PACKAGE_BINDIR} games)
endif()
