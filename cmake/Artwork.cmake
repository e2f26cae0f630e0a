# The artwork drawn by the build, with lumivo-prerender, from the list of every
# artwork the windows draw and the logical size each draws it at
# (resources/artwork-sizes.txt: path|width|height, "|raw" after the first
# window's logo). The windows have fixed geometry, so the list is short and
# exact; a test of the windows fails on a size drawn that it lacks.
#
# - The logo is drawn on every build into raw pixels at its size, which the
#   first window blits at start-up instead of parsing and drawing the SVG.
# - A build without Qt Svg (Windows) cannot draw SVG at run time: every entry is
#   drawn at each device pixel ratio that Windows offers (1, 1.25, 1.5 and 2,
#   round(size x ratio)) into PNGs compiled into the program, and
#   ui::drawArtwork draws from them.
# - A build with Qt Svg draws SVG at run time: sharp at any ratio and size (a
#   fractional scale of 1.75, the slide show on any screen), where the pixels
#   would be resampled, and the pixels save it neither start-up nor memory. It
#   draws the same PNGs into bin/lumivo-artwork.rcc, beside the program and
#   never installed, so that the tests can draw the way Windows does
#   (ui::drawArtworkFromPixels).
#
# Uses lumivo_ui and lumivo-prerender; adds the "prerendered" resource to
# lumivo_ui.

option(LUMIVO_ARTWORK_PIXELS "On a build with Qt Svg, also draw every artwork into bin/lumivo-artwork.rcc for the tests" ON)

set(artwork_list ${CMAKE_SOURCE_DIR}/resources/artwork-sizes.txt)
set(artwork_out ${CMAKE_BINARY_DIR}/prerendered)
# The device pixel ratios, in quarters: 1, 1.25, 1.5, 2.
set(artwork_ratio_quarters 4 5 6 8)
if(TARGET Qt6::Svg)
  set(artwork_svg_at_run_time ON)
else()
  set(artwork_svg_at_run_time OFF)
endif()
set(artwork_pngs_wanted OFF)
if(NOT artwork_svg_at_run_time OR LUMIVO_ARTWORK_PIXELS)
  set(artwork_pngs_wanted ON)
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${artwork_list})
file(STRINGS ${artwork_list} artwork_lines)

# Per artwork (a C identifier of its path): its path, and the device sizes
# ("<width>x<height>") it is drawn at raw and as PNG.
set(artwork_ids "")
foreach(line ${artwork_lines})
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields count)
  set(raw OFF)
  if(count EQUAL 4)
    list(GET fields 3 mark)
    if(mark STREQUAL "raw")
      set(raw ON)
    else()
      set(count 0)
    endif()
  endif()
  if(count LESS 3 OR count GREATER 4)
    message(FATAL_ERROR "${artwork_list}: not path|width|height or path|width|height|raw: ${line}")
  endif()
  list(GET fields 0 artwork)
  list(GET fields 1 width)
  list(GET fields 2 height)
  if(NOT width MATCHES "^[1-9][0-9]*$" OR NOT height MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${artwork_list}: the size is no width and height in pixels: ${line}")
  endif()
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/resources/${artwork})
    message(FATAL_ERROR "${artwork_list}: no such artwork in resources/: ${artwork}")
  endif()
  string(MAKE_C_IDENTIFIER "${artwork}" id)
  if(NOT id IN_LIST artwork_ids)
    list(APPEND artwork_ids ${id})
    set(artwork_path_${id} ${artwork})
    set(artwork_raw_${id} "")
    set(artwork_png_${id} "")
  endif()
  foreach(quarters ${artwork_ratio_quarters})
    # round(size x ratio), as the program rounds the device size it looks for.
    math(EXPR w "(${width} * ${quarters} + 2) / 4")
    math(EXPR h "(${height} * ${quarters} + 2) / 4")
    if(raw AND quarters EQUAL 4)
      list(APPEND artwork_raw_${id} "${w}x${h}")
    elseif(artwork_pngs_wanted)
      list(APPEND artwork_png_${id} "${w}x${h}")
    endif()
  endforeach()
endforeach()

set(artwork_compiled_in "")
set(artwork_pngs "")
foreach(id ${artwork_ids})
  set(artwork ${artwork_path_${id}})
  list(REMOVE_DUPLICATES artwork_raw_${id})
  list(REMOVE_DUPLICATES artwork_png_${id})
  if(artwork_raw_${id} AND artwork_png_${id})
    list(REMOVE_ITEM artwork_png_${id} ${artwork_raw_${id}})
  endif()
  set(arguments "")
  set(outputs "")
  foreach(kind raw png)
    foreach(size ${artwork_${kind}_${id}})
      string(REPLACE "x" ";" sides ${size})
      set(file ${artwork_out}/${artwork}.${size})
      if(kind STREQUAL "png")
        string(APPEND file ".png")
        list(APPEND artwork_pngs ${file})
      endif()
      if(kind STREQUAL "raw" OR NOT artwork_svg_at_run_time)
        list(APPEND artwork_compiled_in ${file})
      endif()
      list(APPEND arguments ${sides} ${file})
      list(APPEND outputs ${file})
    endforeach()
  endforeach()
  if(NOT outputs)
    continue()
  endif()
  get_filename_component(out_dir ${artwork_out}/${artwork} DIRECTORY)
  string(REPLACE ";" " " sizes "${artwork_raw_${id}};${artwork_png_${id}}")
  # One run per artwork: it is parsed once for all its sizes, and a changed
  # artwork is drawn again alone.
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumivo-prerender> ${CMAKE_SOURCE_DIR}/resources/${artwork} ${arguments}
    DEPENDS lumivo-prerender ${CMAKE_SOURCE_DIR}/resources/${artwork}
    COMMENT "Artwork ${artwork} drawn at ${sizes}"
    VERBATIM)
endforeach()

# Stored as they are: the PNGs are packed already, and unpacking the raw
# pixels would cost more than the drawing saves.
if(artwork_compiled_in)
  qt_add_resources(lumivo_ui "prerendered" PREFIX "/prerendered" BASE ${artwork_out}
                   FILES ${artwork_compiled_in} OPTIONS --no-compress)
endif()

if(artwork_svg_at_run_time AND LUMIVO_ARTWORK_PIXELS AND artwork_pngs)
  set(qrc "<RCC>\n  <qresource prefix=\"/prerendered\">\n")
  foreach(file ${artwork_pngs})
    file(RELATIVE_PATH alias ${artwork_out} ${file})
    string(APPEND qrc "    <file alias=\"${alias}\">${file}</file>\n")
  endforeach()
  string(APPEND qrc "  </qresource>\n</RCC>\n")
  set(qrc_file ${CMAKE_BINARY_DIR}/generated/artwork-pixels.qrc)
  file(GENERATE OUTPUT ${qrc_file} CONTENT "${qrc}")
  set(rcc_file ${CMAKE_BINARY_DIR}/bin/lumivo-artwork.rcc)
  add_custom_command(OUTPUT ${rcc_file}
    COMMAND Qt6::rcc --binary --no-compress --output ${rcc_file} ${qrc_file}
    DEPENDS Qt6::rcc ${qrc_file} ${artwork_pngs}
    COMMENT "Artwork drawn for the tests into lumivo-artwork.rcc"
    VERBATIM)
  add_custom_target(lumivo_artwork_pixels ALL DEPENDS ${rcc_file})
endif()
