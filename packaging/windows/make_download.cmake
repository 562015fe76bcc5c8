# SPDX-License-Identifier: MIT
# Makes the Windows download from the Windows build, as the target windows_download runs it:
#   cmake -D build=FOLDER -D name=NAME -D version=V -D arch=ARCH -D makensis=PROGRAM
#         -D script=varnolt.nsi -D icon=ICON -P make_download.cmake
# The build's install rules lay out the folder NAME, with the programs stripped; NAME.zip holds
# it as it is, and NAME-setup.exe installs it. Both go into the build folder.
foreach(variable build name version arch script icon)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "make_download.cmake needs -D ${variable}=...")
  endif()
endforeach()
if(NOT makensis)
  message(FATAL_ERROR "makensis is missing; it is in Debian's package nsis")
endif()

set(stage ${build}/download)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${stage}/${name} --strip
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the download's folder could not be laid out")
endif()

# In a fixed order, dated by SOURCE_DATE_EPOCH where it is set, so that the same files give
# the same archive.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/${name}/*)
list(SORT files)
string(TIMESTAMP now "%Y-%m-%d %H:%M:%S" UTC)  # SOURCE_DATE_EPOCH's time where it is set
file(REMOVE ${build}/${name}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${build}/${name}.zip --format=zip "--mtime=${now} UTC" -- ${files}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${name}.zip could not be written")
endif()

file(REMOVE ${build}/${name}-setup.exe)
execute_process(COMMAND ${makensis} -V2 -INPUTCHARSET UTF8
                        -DVERSION=${version} -DARCH=${arch} -DSTAGE=${stage}/${name}
                        -DICON=${icon} -DOUTFILE=${build}/${name}-setup.exe ${script}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis could not make ${name}-setup.exe")
endif()
message(STATUS "Made ${build}/${name}.zip and ${build}/${name}-setup.exe")
