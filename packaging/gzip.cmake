# Compresses one file the way Debian wants: best compression, no name or time
# stamp in the header, so the package is the same on every build.
# Usage: cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
execute_process(COMMAND gzip -9 -n -c INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip ${INPUT}: ${gzip_result}")
endif()
