#pragma once

// Turning one canvas's instructions into as few draws as the drawing order allows: each submesh
// becomes a BatchInstruction and is culled; flat elements get a depth from a grid of 120-unit
// cells (elements that do not overlap may move past each other, overlapping ones keep their order
// unless they can share a draw); the instructions are sorted by depth, material, texture and
// position, and runs of compatible instructions form sub-batches. Runs on job threads.

#include "Runtime/UI/CanvasBatchData.h"

// Fills out from submesh s of the instruction and decides whether it is drawn. A visible element
// takes one reference on its mesh data, which the geometry job gives back. An element whose
// submesh has more vertices than one 16-bit draw reaches is not drawn (warned about).
void MakeBatchInstruction(int s, const UIInstruction& instruction, BatchInstruction& out, bool screenSpace);

// Whether current may share a sub-batch with earlier.
bool CanBatchWith(const BatchInstruction& earlier, const BatchInstruction& current);

// Computes the depths of count instructions (instructionIndex = position) and writes them to
// out in draw order.
void SortForBatching(const BatchInstruction* instructions, int count, BatchInstruction* out);

// The colour an instruction's vertices are multiplied by: canvas colour (from bytes) times the
// instruction's colour, alpha also times the group alpha; r, g, b linearised first when linear.
ColorRGBAf ComputeColorMultiply(const ColorRGBAf& canvasColor, const BatchInstruction& instruction, bool linear);

// Builds batches, sub-batches (with their sheets) and bounds into data and one transform
// instruction per sorted instruction into transforms.
void PrepareBatches(CanvasBatchData& data, const BatchInstruction* sorted, TransformInstruction* transforms, int count,
                    const ColorRGBAf& canvasColor, bool linear);
