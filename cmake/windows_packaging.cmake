# `make windows`: the programs of the Windows build as a zip archive
# (wavtwin-<version>-win64.zip: the programs, the libsndfile DLL that
# wavtwin-cli.exe --any-format links, windows/README.txt and LICENSE as
# text, and in licenses\ the licence of every library linked into them)
# and as an installer (wavtwin-<version>-setup.exe, NSIS), both written to
# the build folder. The programs are stripped; the texts get CRLF line ends
# for Notepad.
set(WAVTWIN_PACKAGE_BASE wavtwin-${WAVTWIN_PRODUCT_VERSION}-win64)
set(stage ${PROJECT_BINARY_DIR}/stage/${WAVTWIN_PACKAGE_BASE})
set(zip_file ${PROJECT_BINARY_DIR}/${WAVTWIN_PACKAGE_BASE}.zip)
set(setup_file ${PROJECT_BINARY_DIR}/wavtwin-${WAVTWIN_PRODUCT_VERSION}-setup.exe)

# Whatever of the two programs this build makes.
set(programs)
foreach(program wavtwin wavtwin-cli)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()

set(stage_commands)
set(program_files)
foreach(program IN LISTS programs)
  list(APPEND stage_commands COMMAND ${CMAKE_STRIP} -o ${stage}/${program}.exe
       $<TARGET_FILE:${program}>)
  list(APPEND program_files ${program}.exe)
endforeach()

# libsndfile's DLL beside the programs, stripped as they are; the licences
# of the libraries (built by scripts/build-windows-libs, which keeps their
# texts, and the cross compiler's runtime, linked into every program).
if(TARGET SndFile::sndfile)
  list(APPEND stage_commands COMMAND ${CMAKE_STRIP} -o ${stage}/libsndfile.dll
       $<TARGET_FILE:SndFile::sndfile>)
endif()
set(licence_root ${WAVTWIN_WINDOWS_LIBS}/prefix/share/licenses)
file(GLOB_RECURSE licence_texts RELATIVE ${licence_root} ${licence_root}/*)
list(SORT licence_texts)
set(licence_sources)
foreach(text IN LISTS licence_texts)
  get_filename_component(folder ${text} DIRECTORY)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licenses/${folder}
       COMMAND sed -e "s/$/\\r/" ${licence_root}/${text} > ${stage}/licenses/${text}.txt)
  list(APPEND licence_sources ${licence_root}/${text})
endforeach()

find_program(WAVTWIN_ZIP zip)
find_program(WAVTWIN_MAKENSIS makensis)
if(NOT programs OR NOT WAVTWIN_ZIP OR NOT WAVTWIN_MAKENSIS)
  add_custom_target(windows_packages
    COMMAND ${CMAKE_COMMAND} -E echo
            "make windows needs wavtwin.exe, zip and makensis: scripts/install-deps"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

add_custom_command(
  OUTPUT ${zip_file} ${setup_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip_file} ${setup_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  ${stage_commands}
  # The README for Windows users, not the project's.
  COMMAND sed -e "s/@WAVTWIN_PRODUCT_VERSION@/${WAVTWIN_PRODUCT_VERSION}/g" -e "s/$/\\r/"
          ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt > ${stage}/README.txt
  COMMAND sed -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${stage}/LICENSE.txt
  # Sorted names and no extra attributes, so that two builds give one archive.
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/stage
          ${WAVTWIN_ZIP} -q -X -D -r ${zip_file} ${WAVTWIN_PACKAGE_BASE}
  COMMAND ${WAVTWIN_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${WAVTWIN_PRODUCT_VERSION}
          -DFILE_VERSION=${PROJECT_VERSION} -DSTAGE=${stage} -DOUTFILE=${setup_file}
          -DICON=${PROJECT_SOURCE_DIR}/app_win32/wavtwin.ico
          ${CMAKE_CURRENT_LIST_DIR}/windows/installer.nsi
  DEPENDS ${programs} ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
          ${licence_sources}
          ${CMAKE_CURRENT_LIST_DIR}/windows/installer.nsi
  COMMENT "Writing ${WAVTWIN_PACKAGE_BASE}.zip and wavtwin-${WAVTWIN_PRODUCT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(windows_packages DEPENDS ${zip_file} ${setup_file})
