# The table options board's tile icons, taken from Debian's
# adwaita-icon-theme (CC-BY-SA-3.0 or LGPL-3; scripts/install-deps installs
# it) and built into the binary as they are installed, so the server needs
# no icon files at run time.
set(adwaita /usr/share/icons/Adwaita/scalable)
set(icones
  kIconeCardapio categories/emoji-food-symbolic.svg
  kIconeCodigo devices/input-dialpad-symbolic.svg
  kIconeFavoritos status/starred-symbolic.svg
  kIconeEnviar actions/mail-send-symbolic.svg
  kIconeConsumo actions/view-list-bullet-symbolic.svg
  kIconeFecharConta devices/printer-symbolic.svg
  kIconeTrocarMesa actions/go-jump-symbolic.svg
  kIconeSair actions/system-log-out-symbolic.svg)

set(conteudo "// Generated from ${adwaita} by icones.cmake.\n#pragma once\n\nnamespace quindel::icones {\n\n")
list(LENGTH icones total)
math(EXPR ultimo "${total} - 1")
foreach(i RANGE 0 ${ultimo} 2)
  math(EXPR j "${i} + 1")
  list(GET icones ${i} nome)
  list(GET icones ${j} arquivo)
  if(NOT EXISTS ${adwaita}/${arquivo})
    message(FATAL_ERROR "${adwaita}/${arquivo} is missing: run scripts/install-deps (adwaita-icon-theme)")
  endif()
  file(READ ${adwaita}/${arquivo} svg)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${adwaita}/${arquivo})
  string(APPEND conteudo "inline constexpr char ${nome}[] = R\"svg(${svg})svg\";\n")
endforeach()
string(APPEND conteudo "\n}  // namespace quindel::icones\n")
set(icones_h ${CMAKE_CURRENT_BINARY_DIR}/generated/screens/icones.h)
file(WRITE ${icones_h}.tmp "${conteudo}")
file(COPY_FILE ${icones_h}.tmp ${icones_h} ONLY_IF_DIFFERENT)
file(REMOVE ${icones_h}.tmp)
