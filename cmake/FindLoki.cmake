# Finds the Loki library (Debian's libloki-dev) and makes the imported target Loki::Loki.
# None of Loki's threading macros is defined: they change the defaults of Loki::SmallObject<>,
# and its threading header does not compile with g++ 12 without -fpermissive.
find_path(Loki_INCLUDE_DIR loki/Factory.h)
find_library(Loki_LIBRARY loki)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Loki REQUIRED_VARS Loki_LIBRARY Loki_INCLUDE_DIR)
if(Loki_FOUND AND NOT TARGET Loki::Loki)
    add_library(Loki::Loki UNKNOWN IMPORTED)
    set_target_properties(Loki::Loki PROPERTIES
        IMPORTED_LOCATION ${Loki_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${Loki_INCLUDE_DIR})
endif()
mark_as_advanced(Loki_INCLUDE_DIR Loki_LIBRARY)
