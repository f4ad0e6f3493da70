# The dos build: 16-bit real-mode code from Debian's GNU toolchain, with no C library, no libgcc
# and no start files. Only these flags reach the DOS programs; the host's never do.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -march=i386: plain -m16 lets the compiler use newer instructions (CMOV) that a DOS machine of the
# programs' era lacks and DOSBox does not run.
set(lt_dos_flags
    "-m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-pic"
    " -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector"
    " -fno-threadsafe-statics -ffunction-sections -fdata-sections")
string(CONCAT lt_dos_flags ${lt_dos_flags})
set(CMAKE_CXX_FLAGS_INIT "${lt_dos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -nostartfiles -static -no-pie -Wl,--gc-sections")
