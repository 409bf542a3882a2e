# Source lists are gathered per folder so that a new file needs no edit here.

# Lists every file under `dir` matching the globs, re-checked at build time.
function(vq_glob out dir)
  set(globs)
  foreach(pattern IN LISTS ARGN)
    list(APPEND globs "${dir}/${pattern}")
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The warnings every target of ours builds with.
function(vq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Test code, the stand-in service and the tools do little work of their own
# and are rebuilt often: without optimisation they compile much faster.
function(vq_light_optimisation target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Compiles the target's sources in batches of `size` files, so each batch
# parses the headers and instantiates the templates once. Names at file
# scope (anonymous namespaces included) must therefore be unique within a
# target: a new file shifts the batches, so any two files may meet.
function(vq_unity target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  # A batch includes its .cpp files, so gcc takes their anonymous types for
  # a header's and warns when a test fixture derives from one.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
