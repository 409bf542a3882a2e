#!/usr/bin/python3
"""Writes the small ONNX files the segmentation tests load.

    make-segmentation-models.py OUTPUT_DIR

OUTPUT_DIR/good/BiRefNetLite.onnx      input "image" 1x3x1024x1024, output
                                       "mask_logits" 1x1x1024x1024 where the
                                       logit is 8 * (red - green), colours 0..1
OUTPUT_DIR/misnamed/BiRefNetLite.onnx  the same network, output named "logits"
OUTPUT_DIR/garbage/BiRefNetLite.onnx   bytes that are no ONNX model
"""
import os
import sys

import numpy
import onnx
from onnx import TensorProto, helper, numpy_helper

SIDE = 1024
MEAN = (0.485, 0.456, 0.406)
DEVIATION = (0.229, 0.224, 0.225)


def red_minus_green(output_name):
    # The input arrives ImageNet-normalised: x = (v - mean) / deviation, so
    # v = deviation * x + mean, and 8 * (v_red - v_green) is a 1x1 convolution.
    weights = numpy.zeros((1, 3, 1, 1), dtype=numpy.float32)
    weights[0, 0, 0, 0] = 8.0 * DEVIATION[0]
    weights[0, 1, 0, 0] = -8.0 * DEVIATION[1]
    bias = numpy.array([8.0 * (MEAN[0] - MEAN[1])], dtype=numpy.float32)
    graph = helper.make_graph(
        [helper.make_node("Conv", ["image", "weights", "bias"], [output_name], kernel_shape=[1, 1])],
        "red_minus_green",
        [helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, SIDE, SIDE])],
        [helper.make_tensor_value_info(output_name, TensorProto.FLOAT, [1, 1, SIDE, SIDE])],
        [numpy_helper.from_array(weights, "weights"), numpy_helper.from_array(bias, "bias")],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 6
    onnx.checker.check_model(model)
    return model.SerializeToString()


def write(directory, name, data):
    folder = os.path.join(directory, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "BiRefNetLite.onnx"), "wb") as file:
        file.write(data)


def main():
    out = sys.argv[1]
    write(out, "good", red_minus_green("mask_logits"))
    write(out, "misnamed", red_minus_green("logits"))
    write(out, "garbage", b"\x08\x07not an onnx model at all\xff\xfe" * 64)


if __name__ == "__main__":
    main()
