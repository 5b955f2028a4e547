# Writes the template anew from the resources and fails when po/velomire.pot
# differs from it: `cmake --build <dir> --target pot` brings it up to date.
execute_process(COMMAND ${TOOL} ${OUT} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${POT} kept)
file(READ ${OUT} made)
if(NOT kept STREQUAL made)
  message(FATAL_ERROR "po/velomire.pot is not the resources' template: run `cmake --build <dir> --target pot`")
endif()
