# Writes the manual page kelvane(1) from the tool's own help, so the page says what the
# program does: its description, the global options and each command's full help.
#   cmake -DKELVANE=path/to/kelvane -DVERSION=1.0 -DEFFECT=/usr/lib/kelvane/Kelvane.so
#         -DOUT=kelvane.1 -P KelvaneManPage.cmake
foreach(var KELVANE VERSION EFFECT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "KelvaneManPage.cmake: -D${var}=... is missing")
  endif()
endforeach()

function(tool_help out)
  execute_process(COMMAND ${KELVANE} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "'kelvane ${ARGN} --help' failed (${rc}): ${err}")
  endif()
  # The build tree's effect path is not where an installed tool looks.
  get_filename_component(tool_dir ${KELVANE} DIRECTORY)
  string(REPLACE "${tool_dir}/Kelvane.so" "${EFFECT}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# roff: backslashes doubled, and a line may not start with a dot or an apostrophe.
function(roff_block out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

tool_help(main)
string(REGEX MATCH "^[^\n]*" summary "${main}")
string(REGEX REPLACE "^kelvane: *" "" summary "${summary}")
string(REGEX MATCH "\nSubcommands:\n.*" commands_text "${main}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "${commands_text}")
list(TRANSFORM commands STRIP)
if(NOT commands)
  message(FATAL_ERROR "no commands found in 'kelvane --help'")
endif()

string(TIMESTAMP today "%Y-%m-%d" UTC)
set(page ".TH KELVANE 1 \"${today}\" \"kelvane ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nkelvane \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.B kelvane\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n")
string(APPEND page ".SH DESCRIPTION\n")
roff_block(block "${main}")
string(APPEND page "${block}")
string(APPEND page ".SH COMMANDS\n")
foreach(command IN LISTS commands)
  tool_help(help ${command})
  roff_block(block "${help}")
  string(APPEND page ".SS ${command}\n${block}")
endforeach()
string(APPEND page ".SH FILES\n.TP\n.I ${EFFECT}\nThe effect library the tool loads by default.\n")
string(APPEND page ".SH SEE ALSO\n.BR ffmpeg (1),\n.BR melt (1):\n"
  "the package's frei0r filter \\fBkelvane\\fR grades video in both.\n")
file(WRITE ${OUT} "${page}")
