# Checks that THIRD-PARTY.txt has an entry for every library that the
# Windows program's link took members from, and that the zip carries
# Korvalo.com and both licence files. The link map (ld -Map) lists each
# archive member that went into Korvalo.exe; a table below says which entry
# each one needs. An archive
# that the table does not know fails the test: a new library needs its
# entry first.
#   cmake -DMAP=<Korvalo.map> -DTHIRD_PARTY=<THIRD-PARTY.txt> -DQT_PREFIX=<dir>
#         -DZIP=<zip> -P windows_licences.cmake

# Archive (file name) @ entry heading.
set(archive_entries
  "libQt6Core.a@Qt"  "libQt6Gui.a@Qt"  "libQt6Widgets.a@Qt"  "libQt6EntryPoint.a@Qt"
  "libqwindows.a@Qt"  "libqwindowsvistastyle.a@Qt"  "libqgif.a@Qt"  "libqico.a@Qt"
  "libQt6BundledZLIB.a@zlib"
  "libQt6BundledLibpng.a@libpng"
  "libQt6BundledHarfbuzz.a@HarfBuzz"
  "libQt6BundledFreetype.a@FreeType"
  "libQt6BundledPcre2.a@PCRE2"
  "libpthread.a@winpthreads"  "libwinpthread.a@winpthreads"
  "libstdc++.a@GCC runtime libraries"  "libgcc.a@GCC runtime libraries"
  "libgcc_eh.a@GCC runtime libraries")
# Members of Qt's own archives that hold third-party code (regex on
# "archive(member)") @ entry heading.
set(member_entries
  "libQt6Core\\.a\\((bignum|bignum-dtoa|cached-powers|double-to-string|fast-dtoa|fixed-dtoa|string-to-double|strtod)\\.cc\\.obj\\)@double-conversion"
  "libQt6Core\\.a\\(qcborstream(reader|writer)\\.cpp\\.obj\\)@TinyCBOR"
  "libQt6Core\\.a\\(qeasingcurve\\.cpp\\.obj\\)@Easing Equations"
  "libQt6Core\\.a\\(qcryptographichash\\.cpp\\.obj\\)@SHA-3"
  "libQt6Core\\.a\\(qcryptographichash\\.cpp\\.obj\\)@RFC 6234"
  "libQt6Core\\.a\\(qcryptographichash\\.cpp\\.obj\\)@MD4 and MD5"
  "libQt6Core\\.a\\((qchar|qlocale|qunicodetools)\\.cpp\\.obj\\)@Unicode Character Database"
  "libQt6Gui\\.a\\(md4c\\.c\\.obj\\)@MD4C"
  "libQt6Gui\\.a\\(qgrayraster\\.c\\.obj\\)@FreeType"
  "libQt6Gui\\.a\\(qimagescale\\.cpp\\.obj\\)@Smooth Scaling Algorithm"
  "libQt6Gui\\.a\\(qregion\\.cpp\\.obj\\)@X Server region code")

set(failures)
# "key@entry" -> key, entry.
function(split_row row key_var entry_var)
  string(FIND "${row}" "@" at REVERSE)
  string(SUBSTRING "${row}" 0 ${at} key)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${row}" ${at} -1 entry)
  set(${key_var} "${key}" PARENT_SCOPE)
  set(${entry_var} "${entry}" PARENT_SCOPE)
endfunction()
file(READ "${THIRD_PARTY}" notice)
# An entry is a heading: a line that starts with its name, under a rule of dashes.
function(require_entry name why)
  string(FIND "${notice}" "-\n${name}" at)
  if(at EQUAL -1)
    set(failures "${failures}\n  no entry \"${name}\" for ${why}" PARENT_SCOPE)
  endif()
endfunction()

file(READ "${MAP}" map)
# "path/libX.a(member.obj)" at the start of a line: the members taken in.
string(REGEX MATCHALL "\n[^ \n()]+\\.a\\([^)\n]+\\)" members "${map}")
list(TRANSFORM members STRIP)
list(REMOVE_DUPLICATES members)
if(NOT members)
  message(FATAL_ERROR "${MAP} names no archive members")
endif()

set(archives ${members})
list(TRANSFORM archives REPLACE "\\(.*" "")
list(REMOVE_DUPLICATES archives)
file(REAL_PATH "${QT_PREFIX}" QT_PREFIX)
set(seen_qt FALSE)
foreach(archive IN LISTS archives)
  if(IS_ABSOLUTE "${archive}")
    file(REAL_PATH "${archive}" archive)
  endif()
  get_filename_component(file "${archive}" NAME)
  set(entry)
  foreach(row IN LISTS archive_entries)
    split_row("${row}" known name)
    if(file STREQUAL known)
      set(entry "${name}")
    endif()
  endforeach()
  if(entry)
    require_entry("${entry}" "${file}")
    if(entry STREQUAL "Qt")
      set(seen_qt TRUE)
    endif()
  elseif(archive MATCHES "^/usr/x86_64-w64-mingw32/lib/")
    # The C runtime and the import libraries of Windows's own DLLs.
    require_entry("MinGW-w64 runtime" "${file}")
  elseif(archive MATCHES "^${QT_PREFIX}/" OR IS_ABSOLUTE "${archive}")
    set(failures "${failures}\n  unknown library ${archive}: give it an entry and a row in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  # Relative paths are the program's own libraries in the build folder.
endforeach()
if(NOT seen_qt)
  set(failures "${failures}\n  the map names no Qt library: is it the map of Korvalo.exe?")
endif()

foreach(row IN LISTS member_entries)
  split_row("${row}" pattern entry)
  foreach(member IN LISTS members)
    if(member MATCHES "${pattern}")
      get_filename_component(name "${member}" NAME)
      require_entry("${entry}" "${name}")
    endif()
  endforeach()
endforeach()

# The zip carries the program and both licence files.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${ZIP}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  set(failures "${failures}\n  cannot list ${ZIP}")
endif()
foreach(name Korvalo.exe Korvalo.com LICENSE.txt THIRD-PARTY.txt)
  if(NOT listing MATCHES "(^|\n)${name}\n")
    set(failures "${failures}\n  ${name} is not in the zip")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "THIRD-PARTY.txt and the packages:${failures}")
endif()
message(STATUS "every library linked into Korvalo.exe has its entry; the zip carries both programs and both licences")
