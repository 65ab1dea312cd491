#pragma once

// The context's operations on texture memory: maps, copies, updates, resolves, mip generation and
// clears. Each answers false when the runtime refuses the call, and then changes nothing.

#include "External/D3D11/SoftwareObjects.h"

bool MapSoftwareTexture(SoftwareTexels& texels, UINT subresource, D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE& mapped);
bool UnmapSoftwareTexture(SoftwareTexels& texels, UINT subresource);
bool CopySoftwareResource(ID3D11Resource* destination, ID3D11Resource* source);
bool CopySoftwareRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z, ID3D11Resource* source,
                        UINT sourceSubresource, const D3D11_BOX* box);
bool UpdateSoftwareSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch,
                               UINT depthPitch);
bool ResolveSoftwareSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source,
                                UINT sourceSubresource, DXGI_FORMAT format);
bool GenerateSoftwareMips(ID3D11ShaderResourceView* view);
bool ClearSoftwareRenderTarget(ID3D11RenderTargetView* view, const float color[4]);
bool ClearSoftwareDepthStencil(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil);

// The buffer forms: a whole copy between buffers of one size, and an update of bytes box->left
// to box->right (null: the whole buffer) of a default-usage buffer.
bool CopySoftwareBuffer(ID3D11Buffer* destination, ID3D11Buffer* source);
bool UpdateSoftwareBuffer(ID3D11Buffer* destination, UINT subresource, const D3D11_BOX* box, const void* data);
