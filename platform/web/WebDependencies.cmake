# What the browser build takes in place of Debian's development packages:
# pugixml compiled from Debian's source package and nlohmann/json's headers
# (header-only), both laid out by tools/web/fetch-sources.sh under
# PYRAMID_WEB_DEPS. The targets keep the names the desktop build links.
set(PYRAMID_WEB_DEPS "${PROJECT_BINARY_DIR}/deps" CACHE PATH "Sources fetched for the browser build")
file(GLOB PYRAMID_WEB_PUGIXML_DIRS LIST_DIRECTORIES true "${PYRAMID_WEB_DEPS}/src/pugixml-*")
list(LENGTH PYRAMID_WEB_PUGIXML_DIRS found_pugixml)
if(NOT found_pugixml EQUAL 1 OR NOT EXISTS "${PYRAMID_WEB_DEPS}/include/nlohmann/json.hpp")
  message(FATAL_ERROR "No pugixml source or nlohmann/json headers under ${PYRAMID_WEB_DEPS}: run make deps-web")
endif()
add_library(pyramid_web_pugixml STATIC ${PYRAMID_WEB_PUGIXML_DIRS}/src/pugixml.cpp)
target_include_directories(pyramid_web_pugixml SYSTEM PUBLIC ${PYRAMID_WEB_PUGIXML_DIRS}/src)
add_library(PkgConfig::PUGIXML ALIAS pyramid_web_pugixml)
add_library(pyramid_web_json INTERFACE)
target_include_directories(pyramid_web_json SYSTEM INTERFACE ${PYRAMID_WEB_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS pyramid_web_json)
