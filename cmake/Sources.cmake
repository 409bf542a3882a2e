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
