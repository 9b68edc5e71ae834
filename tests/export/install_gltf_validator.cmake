# Installs the Khronos glTF Validator's npm package into DIR (in the build tree) once.
# Run as a ctest fixture: cmake -DDIR=... -P install_gltf_validator.cmake
if(EXISTS "${DIR}/node_modules/gltf-validator/package.json")
  return()
endif()
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm is missing: scripts/setup.sh installs it")
endif()
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${NPM}" install --no-audit --no-fund --prefix "${DIR}" gltf-validator@2.0.0-dev.3.10
                RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "npm could not install gltf-validator into ${DIR}")
endif()
