# The issue's content: contentc checks every content/*.txt and its English
# translation in content/en, and writes the article table into the build tree;
# the magazine links it as constant data.
option(VORNA_CONTENT_PARTIAL "Build with blank pages for articles that have no file yet" OFF)

file(GLOB vorna_content_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/content/*.txt ${PROJECT_SOURCE_DIR}/content/en/*.txt)
set(vorna_article_table ${CMAKE_CURRENT_BINARY_DIR}/article_table.cpp)
if(VORNA_CONTENT_PARTIAL)
  set(vorna_content_mode --partial)
else()
  set(vorna_content_mode)
endif()

add_custom_command(
  OUTPUT ${vorna_article_table}
  COMMAND contentc ${vorna_content_mode} --english ${PROJECT_SOURCE_DIR}/content/en
          ${PROJECT_SOURCE_DIR}/content ${vorna_article_table}
  DEPENDS contentc ${vorna_content_sources}
  COMMENT "Checking the articles and compiling the article table"
  VERBATIM)
target_sources(vorna_shell PRIVATE ${vorna_article_table})
