# After the link of an executable given to tavlo_lazy_libraries: none of the
# libraries it loads on first use may be among those it needs at start (a
# reference to one of their data objects would have put it back).
#   cmake -DFILE=<executable> -DOBJDUMP=<objdump> -DLIBRARIES=<soname;...> -P TavloLazyLibrariesCheck.cmake
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${FILE}")
endif()
set(needed "")
foreach(soname ${LIBRARIES})
  string(REPLACE "." "\\." pattern "${soname}")
  if(header MATCHES "NEEDED +${pattern}\n")
    list(APPEND needed ${soname})
  endif()
endforeach()
if(needed)
  file(REMOVE ${FILE})
  list(JOIN needed ", " needed)
  message(FATAL_ERROR "${FILE} needs ${needed} at start: something in it refers to their data objects")
endif()
