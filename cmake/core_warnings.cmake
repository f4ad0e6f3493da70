# Warnings held on the core layers (common, lfn, linetidy, corescan) in the host build and the
# DOS build alike, as errors like every other warning: the core's widths are 8, 16 and 32 bits,
# and every narrowing or change of sign is written out where it happens, never left to int.
set(LT_CORE_WARNINGS -Wconversion -Wsign-conversion)

# Sources that still narrow implicitly under one build: the warnings are shown but do not stop
# it. Each entry is a glob under LT_ROOT; with both lists empty, the warnings stop every build.
set(LT_CORE_WARNINGS_PENDING_DOS)
set(LT_CORE_WARNINGS_PENDING_HOST)

# lt_core_warnings(target pending): the core warnings on target; pending names the list of the
# sources above that only show them.
function(lt_core_warnings target pending)
  target_compile_options(${target} PRIVATE ${LT_CORE_WARNINGS})
  foreach(pattern ${${pending}})
    file(GLOB files CONFIGURE_DEPENDS ${LT_ROOT}/${pattern})
    set_source_files_properties(${files} PROPERTIES COMPILE_OPTIONS
                                "-Wno-error=conversion;-Wno-error=sign-conversion")
  endforeach()
endfunction()
