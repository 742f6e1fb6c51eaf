# One of the installer's last page pictures: the artwork drawn at the size
# given, as the 24-bit bitmap the page loads:
#   cmake -DRSVG_CONVERT=... -DPNGTOPNM=... -DPPMTOBMP=... -DINPUT=art.svg
#         -DWIDTH=246 -DHEIGHT=471 -DOUTPUT=picture.bmp -P this
execute_process(
  COMMAND ${RSVG_CONVERT} --width=${WIDTH} --height=${HEIGHT} --format=png ${INPUT}
  COMMAND ${PNGTOPNM} -quiet
  COMMAND ${PPMTOBMP} -quiet -bpp=24
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "Drawing ${OUTPUT} failed: ${results}")
  endif()
endforeach()
