# Installs what the build made below DESTDIR (when set) and PREFIX, as
# `make install` does, and records each file it wrote, after the folder it
# wrote into, in RECORD, from which Uninstall.cmake removes them again.
#   DESTDIR=... cmake -DBUILD=build -DPREFIX=/usr/local -DRECORD=build/installed.txt -P Install.cmake
#
# Every install rule is in the default component, whose list of files goes to
# a manifest of its own: CPack's runs overwrite install_manifest.txt with the
# package's files.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
    get_filename_component(destdir "$ENV{DESTDIR}" ABSOLUTE)
    set(ENV{DESTDIR} "${destdir}")
else()
    set(destdir "")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" --component Unspecified
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "The install failed.")
endif()
file(STRINGS "${BUILD}/install_manifest_Unspecified.txt" installed)
set(record "${destdir}${PREFIX}\n")
foreach(file IN LISTS installed)
    string(APPEND record "${destdir}${file}\n")
endforeach()
file(WRITE "${RECORD}" "${record}")
