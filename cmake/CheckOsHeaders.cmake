# Fails when a source or header outside a platform folder includes an operating-system header.
file(GLOB_RECURSE files
     ${ROOT}/standard/*.h ${ROOT}/standard/*.cpp ${ROOT}/math/*.h ${ROOT}/math/*.cpp
     ${ROOT}/planzo/*.h ${ROOT}/planzo/*.cpp ${ROOT}/sensor/*.h ${ROOT}/sensor/*.cpp
     ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
set(bad "")
foreach(f ${files})
    if(f MATCHES "/platform/")
        continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(pthread\\.h|regex\\.h|unistd\\.h|termios\\.h|pty\\.h|poll\\.h|dlfcn\\.h|elf\\.h|fcntl\\.h|semaphore\\.h|sys/[^>]*|windows\\.h)>")
    if(lines)
        string(APPEND bad "  ${f}: ${lines}\n")
    endif()
endforeach()
if(bad)
    message(FATAL_ERROR "Operating-system headers outside the platform layer:\n${bad}")
endif()
