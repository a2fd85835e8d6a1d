# moc runs only for the targets whose sources declare Qt meta-objects: an
# automoc target gets an autogen step that every one of its compiles waits for,
# and a moc unit of its own even when there is nothing to moc.
#
# The sources are read when CMake configures. A class that gains Q_OBJECT,
# Q_GADGET or Q_NAMESPACE in a target that had none links only after the next
# configure (`cmake build/<tree>`); new files re-run it by themselves.

function(tavlo_target_needs_moc target out_var)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(${out_var} OFF PARENT_SCOPE)
  if(NOT sources)
    return()
  endif()
  set(candidates)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(source MATCHES "\\.(h|hpp|cpp|cc|cxx)$")
      list(APPEND candidates "${source}")
    endif()
    # moc also reads the header beside a listed source.
    if(source MATCHES "^(.*)\\.(cpp|cc|cxx)$")
      list(APPEND candidates "${CMAKE_MATCH_1}.h")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES candidates)
  foreach(file ${candidates})
    if(EXISTS "${file}")
      file(STRINGS "${file}" hits LIMIT_COUNT 1
        REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT|Q_NAMESPACE|Q_NAMESPACE_EXPORT)([ \t(]|$)")
      if(hits)
        set(${out_var} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# Turns AUTOMOC on for the compiled targets of <dir> and its subdirectories
# that need it. Called once, after every target is defined.
function(tavlo_automoc_where_needed dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      tavlo_target_needs_moc(${target} needs)
      set_target_properties(${target} PROPERTIES AUTOMOC ${needs})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tavlo_automoc_where_needed("${subdir}")
  endforeach()
endfunction()
