# One place for the warning set of every target, of this project and of the
# end-to-end tests built apart for the Windows program.
option(CDMG2CSV_WERROR "Treat warnings as errors" OFF)

function(cdmg2csv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                                           -Wsign-conversion -Wshadow)
  if(CDMG2CSV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
