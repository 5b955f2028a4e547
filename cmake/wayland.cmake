# Wayland's client library, and add_wayland_client_code: the client header and
# code that wayland-scanner makes of a protocol's description, in the including
# folder's build tree (WAYLAND_GENERATED).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
set(WAYLAND_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/wayland)
file(MAKE_DIRECTORY ${WAYLAND_GENERATED})
# Appends the client header and code that wayland-scanner makes of xml to the list
# named by sources.
function(add_wayland_client_code sources xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${WAYLAND_GENERATED}/${name}-client-protocol.h)
  set(code ${WAYLAND_GENERATED}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  set(${sources} ${${sources}} ${header} ${code} PARENT_SCOPE)
endfunction()
