#pragma once

class ImageReference;

// Resamples the source into the destination with a separable filter (Mitchell when shrinking,
// cubic B-spline when enlarging), converting through a work format where the formats differ.
// Nothing happens when no work format fits the pair.
void BlitImageHighQuality(const ImageReference& source, ImageReference& destination);
