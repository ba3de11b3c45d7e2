# What `cmake --install` and the Debian package put where. The programs find what they need
# at run time relative to their own folder (bin/../share/...), so the build folder, a staging
# folder and /usr all work alike.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(vorelin_packaging ${PROJECT_SOURCE_DIR}/packaging)

set(vorelin_programs vorelin-formula vorelin-import vorelin-sample vorelin-login-server
                     vorelin-quote-server)
if(VORELIN_WITH_QT)
  list(APPEND vorelin_programs vorelin vorelin-render vorelin-replay)
endif()
install(TARGETS ${vorelin_programs} RUNTIME DESTINATION bin)

# The manual as the help window reads it: README.md with docs/images beside it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/vorelin/manual)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION share/vorelin/manual/docs)

# Manual pages and the changelog go out compressed as Debian has them: gzip -9, no name or
# time in the header, so that equal sources give equal packages.
set(vorelin_man_pages)
foreach(program IN LISTS vorelin_programs)
  set(page ${PROJECT_BINARY_DIR}/packaging/man/${program}.1)
  configure_file(${vorelin_packaging}/man/${program}.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND gzip -9nkf ${page} DEPENDS ${page} VERBATIM)
  list(APPEND vorelin_man_pages ${page}.gz)
endforeach()
install(FILES ${vorelin_man_pages} DESTINATION share/man/man1)

file(STRINGS ${vorelin_packaging}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^vorelin \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}; "
                      "add one for this version")
endif()
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${vorelin_packaging}/changelog ${changelog} COPYONLY)
add_custom_command(OUTPUT ${changelog}.gz COMMAND gzip -9nkf ${changelog} DEPENDS ${changelog} VERBATIM)
add_custom_target(vorelin_compressed_docs ALL DEPENDS ${vorelin_man_pages} ${changelog}.gz)
install(FILES ${vorelin_packaging}/copyright ${changelog}.gz DESTINATION share/doc/vorelin)

# Units for those who run the two servers for a class; the package does not enable them.
install(FILES ${vorelin_packaging}/systemd/vorelin-login-server.service
              ${vorelin_packaging}/systemd/vorelin-quote-server.service
        DESTINATION lib/systemd/system)

if(VORELIN_WITH_QT)
  set(metainfo ${vorelin_packaging}/org.vorelin.vorelin.metainfo.xml)
  file(READ ${metainfo} metainfo_text)
  string(REGEX MATCH "<release version=\"([^\"]*)\"" newest_release "${metainfo_text}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/org.vorelin.vorelin.metainfo.xml: the newest release is not "
                        "version ${PROJECT_VERSION}; add one for this version")
  endif()
  install(FILES ${vorelin_packaging}/vorelin.desktop DESTINATION share/applications)
  install(FILES ${metainfo} DESTINATION share/metainfo)

  # The icon: the drawing itself and PNGs rendered from it, in the build folder under the
  # same share/icons/hicolor the trainer looks in when installed.
  find_program(RSVG_CONVERT rsvg-convert)
  if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the icon's PNG sizes; "
                        "scripts/install-deps.sh installs it")
  endif()
  set(hicolor ${PROJECT_BINARY_DIR}/share/icons/hicolor)
  set(icon_files ${hicolor}/scalable/apps/vorelin.svg)
  configure_file(${vorelin_packaging}/vorelin.svg ${hicolor}/scalable/apps/vorelin.svg COPYONLY)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${hicolor}/${size}x${size}/apps/vorelin.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${hicolor}/${size}x${size}/apps
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${vorelin_packaging}/vorelin.svg
                       DEPENDS ${vorelin_packaging}/vorelin.svg VERBATIM)
    list(APPEND icon_files ${png})
  endforeach()
  add_custom_target(vorelin_icons ALL DEPENDS ${icon_files})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/share/icons DESTINATION share)
endif()
