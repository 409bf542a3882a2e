# The segmentation tests load small ONNX networks written at build time with
# Debian's python3-onnx (the system Python, whatever else is on PATH).
find_program(VQ_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(VQ_TEST_MODELS_DIR ${CMAKE_CURRENT_BINARY_DIR}/models)
set(VQ_TEST_MODELS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make-segmentation-models.py)
add_custom_command(
  OUTPUT ${VQ_TEST_MODELS_DIR}/good/BiRefNetLite.onnx ${VQ_TEST_MODELS_DIR}/misnamed/BiRefNetLite.onnx
         ${VQ_TEST_MODELS_DIR}/garbage/BiRefNetLite.onnx
  COMMAND ${VQ_SYSTEM_PYTHON} ${VQ_TEST_MODELS_SCRIPT} ${VQ_TEST_MODELS_DIR}
  DEPENDS ${VQ_TEST_MODELS_SCRIPT}
  COMMENT "Writing the test segmentation networks")
add_custom_target(test_segmentation_models DEPENDS ${VQ_TEST_MODELS_DIR}/good/BiRefNetLite.onnx)
add_dependencies(test_media test_segmentation_models)
target_compile_definitions(test_media PRIVATE VQ_TEST_MODELS_DIR="${VQ_TEST_MODELS_DIR}")
