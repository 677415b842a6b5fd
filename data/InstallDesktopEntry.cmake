# Installs the desktop entry with the program's installed path in its Exec line,
# which is known only at install time (`cmake --install --prefix` may choose
# another prefix than the configured one). A launcher then starts the program
# also where its bin folder is not on the session's PATH, as ~/.local/bin often
# is not. A path the entry would have to quote keeps the bare name instead.
#
# Set by the install code before this runs: VELTRANO_ENTRY (the entry's
# source), VELTRANO_ENTRY_COPY (a file in the build to write the entry to),
# VELTRANO_BINDIR and VELTRANO_APPLICATIONS_DIR (relative to the prefix).

set(program "${CMAKE_INSTALL_PREFIX}/${VELTRANO_BINDIR}/veltrano")
if(NOT program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  set(program veltrano)
endif()
file(READ "${VELTRANO_ENTRY}" entry)
string(REPLACE "\nExec=veltrano\n" "\nExec=${program}\n" entry "${entry}")
file(WRITE "${VELTRANO_ENTRY_COPY}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELTRANO_APPLICATIONS_DIR}" TYPE FILE FILES "${VELTRANO_ENTRY_COPY}")
