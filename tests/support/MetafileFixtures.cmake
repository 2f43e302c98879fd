# metafile_fixture_writer writes the test metafiles; the target metafile_fixtures runs it into
# ${TAVRIN_METAFILE_FIXTURES}. Used by the tests and by the fuzz build (its seed corpus).
if(NOT TARGET metafile_fixture_writer)
  add_executable(metafile_fixture_writer ${CMAKE_CURRENT_LIST_DIR}/MetafileFixtureWriter.cpp)
  target_link_libraries(metafile_fixture_writer PRIVATE Uemf::Uemf)
  set(TAVRIN_METAFILE_FIXTURES ${CMAKE_BINARY_DIR}/fixtures/metafiles CACHE INTERNAL "")
  set(fixtures logo.emf bounds.emf aniso.emf shapes.emf logo.wmf plain.wmf metric.wmf)
  list(TRANSFORM fixtures PREPEND ${TAVRIN_METAFILE_FIXTURES}/)
  add_custom_command(OUTPUT ${fixtures}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_METAFILE_FIXTURES}
    COMMAND metafile_fixture_writer ${TAVRIN_METAFILE_FIXTURES}
    DEPENDS metafile_fixture_writer
    COMMENT "Writing the test metafiles")
  add_custom_target(metafile_fixtures ALL DEPENDS ${fixtures})
endif()
