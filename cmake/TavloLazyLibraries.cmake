# tavlo_lazy_libraries(TARGET LIBRARY...)
#
# TARGET (an executable) loads each of the shared LIBRARIES (full paths of the
# .so files it links) at its first call into it rather than before main: every
# function they export gets an entry point of the executable's own (written
# here into <build>/lazy/TARGET.S), which jumps through a slot of its own; the
# slot first leads to app/LazyLibraries.cpp, which opens the library, looks
# the function up and sets the slot. The libraries then leave the
# executable's list of needed libraries (--as-needed: nothing in it binds to
# them any more), and with them all they load in turn. A reference to one of
# their data objects, which no entry point can stand for, would bring a
# library back into that list: the check after the link refuses it.
#
# x86-64 only (the entry points are its assembly); elsewhere TARGET links the
# libraries as before.
set(TAVLO_LAZY_LIBRARIES OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND CMAKE_NM AND CMAKE_OBJDUMP)
  set(TAVLO_LAZY_LIBRARIES ON)
  enable_language(ASM)
endif()

function(tavlo_lazy_libraries target)
  if(NOT TAVLO_LAZY_LIBRARIES)
    return()
  endif()
  set(sonames "")
  set(exported "")
  set(entries "")
  set(library 0)
  foreach(path ${ARGN})
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
    if(failed OR NOT header MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "tavlo_lazy_libraries: no SONAME in ${path}")
    endif()
    list(APPEND sonames ${CMAKE_MATCH_1})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    execute_process(COMMAND ${CMAKE_NM} -D --defined-only ${path} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "tavlo_lazy_libraries: ${CMAKE_NM} cannot read ${path}")
    endif()
    # "<address> T <name>@@<version>": the functions, each at its default version.
    # Not the weak ones (W): those are the inline functions and template
    # instantiations of the headers a C++ library was built with (the standard
    # library's, Qt's), which the executable has copies of its own; an entry
    # point would send its own calls to the library's copy, through the lookup,
    # which calls std::call_once and so clears the state of a call_once the
    # executable is inside (gcc's editor stopped at start in std::async).
    string(REGEX MATCHALL "[0-9a-f]+ [Ti] [A-Za-z_][A-Za-z0-9_]*(@@[^\n]*)?\n" functions "${table}")
    list(TRANSFORM functions REPLACE "^[0-9a-f]+ . ([A-Za-z0-9_]+).*$" "\\1")
    # A name two of the libraries export goes to the first, as the loader bound it.
    if(functions AND exported)
      list(REMOVE_ITEM functions ${exported})
    endif()
    list(APPEND exported ${functions})
    list(TRANSFORM functions REPLACE "^(.+)$"
"    .text
    .globl \\1
    .hidden \\1
    .type \\1, @function
\\1:
    jmp *.Lslot_\\1(%rip)
    .size \\1, .-\\1
.Lbind_\\1:
    lea .Lslot_\\1(%rip), %r11
    jmp tavlo_lazy_bind
    .data
    .p2align 3
.Lslot_\\1:
    .quad .Lbind_\\1, .Lname_\\1, ${library}
    .section .rodata.str1.1, \"aMS\", @progbits, 1
.Lname_\\1:
    .asciz \"\\1\"
")
    list(JOIN functions "" text)
    string(APPEND entries "${text}")
    math(EXPR library "${library} + 1")
  endforeach()
  list(JOIN sonames ", " sonameList)
  list(JOIN sonames "\"\n    .asciz \"" sonameText)

  set(output ${CMAKE_BINARY_DIR}/lazy/${target}.S)
  file(WRITE ${output}.new
"/* Written by cmake/TavloLazyLibraries.cmake for ${target}: an entry point
   for each function of ${sonameList}. Each entry's slot holds where its
   jump goes, the function's name and its library's place in
   tavlo_lazy_libraries. */
    .section .note.GNU-stack, \"\", @progbits

    .section .rodata
    .globl tavlo_lazy_libraries
    .hidden tavlo_lazy_libraries
tavlo_lazy_libraries:
    .asciz \"${sonameText}\"
    .byte 0

    .text
    /* %r11: the slot. Every argument register (and %al, the vector count of
       a variadic call) is kept across the lookup: the call goes on as if
       made to the function. */
    .p2align 4
tavlo_lazy_bind:
    push %rbp
    mov %rsp, %rbp
    push %rdi
    push %rsi
    push %rdx
    push %rcx
    push %r8
    push %r9
    push %rax
    push %r10
    sub $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    mov %r11, %rdi
    call tavlo_lazy_resolve
    mov %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    add $128, %rsp
    pop %r10
    pop %rax
    pop %r9
    pop %r8
    pop %rcx
    pop %rdx
    pop %rsi
    pop %rdi
    pop %rbp
    jmp *%r11

${entries}")
  configure_file(${output}.new ${output} COPYONLY)

  target_sources(${target} PRIVATE ${output} ${CMAKE_SOURCE_DIR}/app/LazyLibraries.cpp)
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DOBJDUMP=${CMAKE_OBJDUMP} "-DLIBRARIES=${sonames}"
      -P ${CMAKE_SOURCE_DIR}/cmake/TavloLazyLibrariesCheck.cmake
    VERBATIM)
endfunction()
