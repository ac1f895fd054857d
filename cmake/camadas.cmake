# The libraries depend on one another in one direction only:
#   base <- fiscal, db, table <- engine;  table <- analise <- results;  base <- regional
#   engine, analise, results, regional <- app, cli;  the demo store (tools/demo) <- fiscal, db
# Each source folder is one library and lists the project libraries it may use. Configuring
# fails when a library links one outside its list, or when a file of its folder includes a
# header of another folder outside its list, so a dependency pointing the wrong way never
# reaches the build.
set(RUZ_CAMADAS
  "base:"
  "fiscal:base"
  "fiscal/nfe:fiscal,base"
  "fiscal/cfe:fiscal,base"
  "db:base"
  "table:base"
  "analise:table,base"
  "engine:table,db,fiscal/nfe,fiscal/cfe,fiscal,base"
  "results:analise,table,base"
  "regional:base"
  "cli:engine,analise,results,regional,table,db,base"
  "app:engine,analise,results,regional,table,db,base"
)

# "fiscal/nfe" -> "ruz_fiscal_nfe"
function(ruz_biblioteca_da_pasta pasta saida)
  string(REPLACE "/" "_" nome "${pasta}")
  set(${saida} "ruz_${nome}" PARENT_SCOPE)
endfunction()

function(ruz_verificar_camadas)
  set(pastas "")
  foreach(regra IN LISTS RUZ_CAMADAS)
    string(REPLACE ":" ";" partes "${regra}")
    list(GET partes 0 pasta)
    list(APPEND pastas ${pasta})
  endforeach()
  foreach(regra IN LISTS RUZ_CAMADAS)
    string(REPLACE ":" ";" partes "${regra}")
    list(GET partes 0 pasta)
    ruz_biblioteca_da_pasta(${pasta} alvo)
    if(NOT TARGET ${alvo})
      continue()
    endif()
    set(permitidas "")
    list(LENGTH partes tamanho)
    if(tamanho GREATER 1)
      list(GET partes 1 lista)
      string(REPLACE "," ";" permitidas "${lista}")
    endif()

    set(bibliotecasPermitidas "")
    foreach(permitida IN LISTS permitidas)
      ruz_biblioteca_da_pasta(${permitida} biblioteca)
      list(APPEND bibliotecasPermitidas ${biblioteca})
    endforeach()
    get_target_property(ligadas ${alvo} LINK_LIBRARIES)
    get_target_property(interface ${alvo} INTERFACE_LINK_LIBRARIES)
    foreach(biblioteca IN LISTS ligadas interface)
      if(biblioteca MATCHES "^ruz_" AND NOT biblioteca IN_LIST bibliotecasPermitidas)
        message(FATAL_ERROR "${alvo} não pode depender de ${biblioteca} (cmake/camadas.cmake)")
      endif()
    endforeach()

    file(GLOB fontes ${PROJECT_SOURCE_DIR}/src/${pasta}/*.h ${PROJECT_SOURCE_DIR}/src/${pasta}/*.cpp)
    foreach(fonte IN LISTS fontes)
      file(STRINGS ${fonte} inclusoes REGEX "^#include \"[a-z/_]+/[a-z_]+\\.h\"")
      foreach(inclusao IN LISTS inclusoes)
        string(REGEX REPLACE "^#include \"([a-z/_]+)/[a-z_]+\\.h\".*" "\\1" incluida "${inclusao}")
        if(incluida STREQUAL pasta OR NOT incluida IN_LIST pastas)
          continue()
        endif()
        if(NOT incluida IN_LIST permitidas)
          message(FATAL_ERROR
            "${fonte} inclui um cabeçalho de src/${incluida}, que src/${pasta} não pode usar "
            "(cmake/camadas.cmake)")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
