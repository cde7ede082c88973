# nlohmann/json is header-only, and Debian packages it for the build machine
# only. A cross build takes its headers from there, copied on their own so
# that no other header of the build machine comes on the include path.
set(nlohmann_json_HOST_HEADERS /usr/include/nlohmann)
if(EXISTS ${nlohmann_json_HOST_HEADERS}/json.hpp AND NOT TARGET nlohmann_json::nlohmann_json)
  file(COPY ${nlohmann_json_HOST_HEADERS} DESTINATION ${PROJECT_BINARY_DIR}/host-headers)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/host-headers)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json REQUIRED_VARS nlohmann_json_HOST_HEADERS)
if(TARGET nlohmann_json::nlohmann_json)
  set(nlohmann_json_FOUND TRUE)
endif()
