#!/usr/bin/python3
"""Turns the person segmentation network that scripts/setup fetches (a
TensorFlow Lite flat buffer, float16 weights, NHWC) into an ONNX graph that
OpenCV 4.6's dnn module reads (float32, NCHW, opset 14).

Usage: person-segmentation-model.py SOURCE.tflite TARGET.onnx

Only the operators this network uses are translated; any other operator stops
the conversion. The flat buffer is read field by field (the TensorFlow Lite
schema's table slots), so nothing beyond Debian's python3-flatbuffers,
python3-onnx and python3-numpy is needed. The graph's input is "input"
(1x3x256x256, RGB planes in 0..1) and its output "mask" (1x1x256x256, the
person's probability)."""
import sys
import numpy as np
import flatbuffers
from flatbuffers import number_types as N
from flatbuffers.table import Table
import onnx
from onnx import helper, numpy_helper, TensorProto


def field(t, i):
    return t.Offset(4 + 2 * i)


def scalar(t, i, flags, default=0):
    o = field(t, i)
    return t.Get(flags, o + t.Pos) if o else default


def sub_table(t, i):
    o = field(t, i)
    return Table(t.Bytes, t.Indirect(o + t.Pos)) if o else None


def tables(t, i):
    o = field(t, i)
    if not o:
        return []
    start = t.Vector(o)
    return [Table(t.Bytes, t.Indirect(start + 4 * k)) for k in range(t.VectorLen(o))]


def ints(t, i):
    o = field(t, i)
    if not o:
        return []
    start = t.Vector(o)
    return [t.Get(N.Int32Flags, start + 4 * k) for k in range(t.VectorLen(o))]


def raw(t, i):
    o = field(t, i)
    if not o:
        return b""
    start = t.Vector(o)
    return bytes(t.Bytes[start:start + t.VectorLen(o)])


def text(t, i):
    o = field(t, i)
    return t.String(o + t.Pos).decode() if o else ""


ADD, AVERAGE_POOL_2D, CONV_2D, DEPTHWISE_CONV_2D, DEQUANTIZE = 0, 1, 3, 4, 6
LOGISTIC, MUL, RELU, RESIZE_BILINEAR, HARD_SWISH = 14, 18, 19, 23, 117
DTYPES = {0: np.float32, 1: np.float16, 2: np.int32}


def convert(source, target):
    data = open(source, "rb").read()
    model = Table(data, flatbuffers.encode.Get(N.UOffsetTFlags.packer_type, data, 0))
    codes = []
    for code in tables(model, 1):
        builtin = max(scalar(code, 0, N.Int8Flags), scalar(code, 3, N.Int32Flags))
        codes.append((builtin, text(code, 1)))
    buffers = [raw(b, 0) for b in tables(model, 4)]
    graph = tables(model, 2)[0]
    tensors = tables(graph, 0)
    shapes = [ints(t, 0) for t in tensors]

    consts = {}
    for k, t in enumerate(tensors):
        payload = buffers[scalar(t, 2, N.Uint32Flags)]
        if payload:
            kind = DTYPES[scalar(t, 1, N.Int8Flags)]
            consts[k] = np.frombuffer(payload, dtype=kind).reshape(shapes[k])

    nodes, inits = [], []
    (first,), (last,) = ints(graph, 1), ints(graph, 2)

    def name(k):
        return "input" if k == first else "mask" if k == last else "t%d" % k

    def init(label, array):
        inits.append(numpy_helper.from_array(np.ascontiguousarray(array), label))
        return label

    def activation(kind, out):
        # Fused activation on the operator's result: NONE, RELU or RELU6.
        if kind == 0:
            return out
        pre = out + "_pre"
        if kind == 1:
            nodes.append(helper.make_node("Relu", [pre], [out]))
        elif kind == 3:
            nodes.append(helper.make_node("Clip", [pre, init(pre + "_lo", np.float32(0)),
                                                   init(pre + "_hi", np.float32(6))], [out]))
        else:
            raise SystemExit("unsupported fused activation %d" % kind)
        return pre

    def operand(k):
        # Constants laid out for NCHW: a per-channel vector broadcasts on axis 1.
        if k in consts:
            value = consts[k].astype(np.float32)
            if value.ndim == 1:
                value = value.reshape(1, -1, 1, 1)
            elif value.ndim == 4:
                value = value.transpose(0, 3, 1, 2)
            return init(name(k) + "_c", value)
        return name(k)

    def pads(padding, in_hw, kernel, stride):
        if padding == 1:  # VALID
            return [0, 0, 0, 0]
        begin, end = [], []
        for size, k, s in zip(in_hw, kernel, stride):
            out = -(-size // s)
            total = max((out - 1) * s + k - size, 0)
            begin.append(total // 2)
            end.append(total - total // 2)
        return begin + end

    for op in tables(graph, 3):
        code, custom = codes[scalar(op, 0, N.Uint32Flags)]
        ins, outs = ints(op, 1), ints(op, 2)
        opts = sub_table(op, 4)
        out = name(outs[0])
        if code == DEQUANTIZE:
            consts[outs[0]] = consts[ins[0]].astype(np.float32)
        elif custom == "Convolution2DTransposeBias":
            padding, stride_w, stride_h = np.frombuffer(raw(op, 5)[:12], dtype=np.int32)
            weight = consts[ins[1]].transpose(3, 0, 1, 2)  # OHWI -> IOHW
            kernel = list(weight.shape[2:])
            in_hw, out_hw = shapes[ins[0]][1:3], shapes[outs[0]][1:3]
            total = [max((i - 1) * s + k - o, 0) for i, s, k, o in
                     zip(in_hw, (stride_h, stride_w), kernel, out_hw)]
            nodes.append(helper.make_node(
                "ConvTranspose", [name(ins[0]), init(out + "_w", weight), init(out + "_b", consts[ins[2]])],
                [out], kernel_shape=kernel, strides=[int(stride_h), int(stride_w)],
                pads=[t // 2 for t in total] + [t - t // 2 for t in total]))
        elif code in (CONV_2D, DEPTHWISE_CONV_2D):
            padding = scalar(opts, 0, N.Int8Flags)
            stride = [scalar(opts, 2, N.Int32Flags, 1), scalar(opts, 1, N.Int32Flags, 1)]
            fused = scalar(opts, 3 if code == CONV_2D else 4, N.Int8Flags)
            weight = consts[ins[1]]
            if code == CONV_2D:
                weight, group = weight.transpose(0, 3, 1, 2), 1  # OHWI -> OIHW
            else:
                group = shapes[ins[0]][3]
                weight = weight.transpose(3, 0, 1, 2)  # 1HWC -> C1HW
            kernel = list(weight.shape[2:])
            inputs = [name(ins[0]), init(out + "_w", weight)]
            if len(ins) > 2 and ins[2] >= 0:
                inputs.append(init(out + "_b", consts[ins[2]]))
            pre = activation(fused, out)
            nodes.append(helper.make_node("Conv", inputs, [pre], kernel_shape=kernel, strides=stride,
                                          group=group, pads=pads(padding, shapes[ins[0]][1:3], kernel, stride)))
        elif code == AVERAGE_POOL_2D:
            padding = scalar(opts, 0, N.Int8Flags)
            stride = [scalar(opts, 2, N.Int32Flags), scalar(opts, 1, N.Int32Flags)]
            kernel = [scalar(opts, 4, N.Int32Flags), scalar(opts, 3, N.Int32Flags)]
            pre = activation(scalar(opts, 5, N.Int8Flags), out)
            if kernel == shapes[ins[0]][1:3]:
                nodes.append(helper.make_node("GlobalAveragePool", [name(ins[0])], [pre]))
            else:
                nodes.append(helper.make_node("AveragePool", [name(ins[0])], [pre], kernel_shape=kernel,
                                              strides=stride, pads=pads(padding, shapes[ins[0]][1:3], kernel, stride)))
        elif code in (ADD, MUL):
            pre = activation(scalar(opts, 0, N.Int8Flags) if opts else 0, out)
            nodes.append(helper.make_node("Add" if code == ADD else "Mul",
                                          [operand(ins[0]), operand(ins[1])], [pre]))
        elif code == RELU:
            nodes.append(helper.make_node("Relu", [name(ins[0])], [out]))
        elif code == LOGISTIC:
            nodes.append(helper.make_node("Sigmoid", [name(ins[0])], [out]))
        elif code == HARD_SWISH:
            nodes.append(helper.make_node("HardSwish", [name(ins[0])], [out]))
        elif code == RESIZE_BILINEAR:
            align = scalar(opts, 2, N.BoolFlags)
            half = scalar(opts, 3, N.BoolFlags)
            mode = "align_corners" if align else ("half_pixel" if half else "asymmetric")
            size = consts[ins[1]]
            sizes = np.array([1, shapes[ins[0]][3], size[0], size[1]], dtype=np.int64)
            nodes.append(helper.make_node("Resize", [name(ins[0]), init(out + "_roi", np.zeros(0, np.float32)),
                                                     init(out + "_sc", np.zeros(0, np.float32)),
                                                     init(out + "_sz", sizes)], [out],
                                          mode="linear", coordinate_transformation_mode=mode))
        else:
            raise SystemExit("unsupported operator %s %s" % (code, custom))

    n, h, w, c = shapes[first]
    graph_proto = helper.make_graph(
        nodes, "person_segmentation",
        [helper.make_tensor_value_info(name(first), TensorProto.FLOAT, [n, c, h, w])],
        [helper.make_tensor_value_info(name(last), TensorProto.FLOAT, [n, shapes[last][3], h, w])],
        inits)
    onnx_model = helper.make_model(graph_proto, opset_imports=[helper.make_opsetid("", 14)],
                                   producer_name="tflite-to-onnx")
    onnx_model.ir_version = 7
    onnx.checker.check_model(onnx_model)
    onnx.save(onnx_model, target)


if __name__ == "__main__":
    convert(sys.argv[1], sys.argv[2])
