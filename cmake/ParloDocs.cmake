# SPDX-License-Identifier: GPL-3.0-or-later
# Manual pages and shell completions. parlo-docgen writes them at build time
# from the command lines the programs define, so an option added to a
# program appears in its manual and its completions with nothing to copy by
# hand. They land in build/share/ and are installed with the programs; the
# manual pages are installed compressed, as Debian wants them.

set(PARLO_DOCS_DIR ${CMAKE_BINARY_DIR}/share)
set(PARLO_DOC_PROGRAMS parlo parlo-cli parlo-vradio)

target_compile_definitions(parlo-docgen PRIVATE
                           PARLO_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/parlo")

set(generated)
set(compressed)
set(pages)
foreach(program ${PARLO_DOC_PROGRAMS})
    list(APPEND pages ${program}.1)
    list(APPEND generated
         ${PARLO_DOCS_DIR}/man/man1/${program}.1
         ${PARLO_DOCS_DIR}/bash-completion/completions/${program}
         ${PARLO_DOCS_DIR}/zsh/_${program}
         ${PARLO_DOCS_DIR}/fish/${program}.fish)
    list(APPEND compressed ${PARLO_DOCS_DIR}/man/man1/${program}.1.gz)
endforeach()
add_custom_command(OUTPUT ${generated}
    COMMAND parlo-docgen ${PARLO_DOCS_DIR}
    DEPENDS parlo-docgen
    COMMENT "Writing the manual pages and shell completions")
# gzip -n leaves out the name and time, so the same page compresses the same.
add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9nkf ${pages}
    WORKING_DIRECTORY ${PARLO_DOCS_DIR}/man/man1
    DEPENDS ${generated})
add_custom_target(parlo_docs ALL DEPENDS ${generated} ${compressed})

# zsh on Debian reads vendor completions from /usr/share/zsh/vendor-completions;
# elsewhere (/usr/local, a home folder) site-functions is on its path.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(PARLO_ZSH_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
else()
    set(PARLO_ZSH_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
endif()
foreach(program ${PARLO_DOC_PROGRAMS})
    if(NOT TARGET ${program})
        continue()
    endif()
    install(FILES ${PARLO_DOCS_DIR}/man/man1/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PARLO_DOCS_DIR}/bash-completion/completions/${program}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
    install(FILES ${PARLO_DOCS_DIR}/zsh/_${program} DESTINATION ${PARLO_ZSH_DIR})
    install(FILES ${PARLO_DOCS_DIR}/fish/${program}.fish
            DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endforeach()
