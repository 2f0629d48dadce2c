# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model),
# against the static libraries that build-deps.sh installs.
#
# The prefix comes from SVCMEND_MINGW_PREFIX, else $SVCMEND_MINGW_CACHE/prefix,
# else the default cache of build-deps.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_svcmend_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_svcmend_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_svcmend_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_svcmend_triple}-windres)

if(NOT SVCMEND_MINGW_PREFIX)
  if(DEFINED ENV{SVCMEND_MINGW_PREFIX})
    set(SVCMEND_MINGW_PREFIX "$ENV{SVCMEND_MINGW_PREFIX}")
  elseif(DEFINED ENV{SVCMEND_MINGW_CACHE})
    set(SVCMEND_MINGW_PREFIX "$ENV{SVCMEND_MINGW_CACHE}/prefix")
  else()
    set(SVCMEND_MINGW_PREFIX /var/cache/velmor-svcmend-mingw/prefix)
  endif()
endif()
# try_compile projects read this file again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SVCMEND_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${SVCMEND_MINGW_PREFIX} /usr/${_svcmend_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# FindwxWidgets asks wx-config on a non-Windows host; it must be the cross
# one, never the host's GTK build in /usr/bin.
set(wxWidgets_CONFIG_EXECUTABLE ${SVCMEND_MINGW_PREFIX}/bin/wx-config
    CACHE FILEPATH "wx-config of the static wxMSW build")
set(wxWidgets_CONFIG_OPTIONS --static=yes --unicode=yes
    CACHE STRING "wx-config options selecting the static Unicode wxMSW build")
