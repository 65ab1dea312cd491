/*
 * Carries compute-shader records to and from their stored form, with one template per record that
 * serves both reading and writing. ComputeShader::Transfer handles the base object and then the
 * variant list, from which the calls descend through kernels and constant buffers to resources,
 * parameters and counters. In the binary form the order of the calls is the layout, so moving,
 * adding or removing one changes how existing data is read. Property names travel as text, because
 * their numeric ids depend on the order of interning in the running process.
 */
#pragma once

// The stored form of the compute-shader records: field names and type names as the type trees
// carry them. A property name is stored as "FastPropertyName" with one string field "name" and
// read back interned.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/TolvaString.h"

// A property-name id seen as its stored record.
struct StoredComputeName
{
    // Refers to the record's own field, so a read lands there directly. The wrapper must not
    // outlive that record.
    int& id;

    static const char* GetTypeString()  { return "FastPropertyName"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TolvaStr text;
        if (!transfer.IsReading())
        {
            Tintforge::FastPropertyName name;
            name.index = id;
            // An id of -1 is written as empty text. GetName would give "<noninit>" for it, which a
            // later read would intern as if it were a real name.
            text = id != -1 ? name.GetName() : "";
        }
        transfer.Transfer(text, "name");
        if (transfer.IsReading())
        {
            Tintforge::FastPropertyName name;
            // Empty text skips Init, so no entry for "" is added to the name table and the id
            // becomes the index of a fresh handle. Other text is interned at once if the table
            // exists. Before that, Init would queue the address of this local handle, so records
            // must be read after InitializeFastPropertyNames.
            if (!text.empty())
                name.Init(text.c_str());
            id = name.index;
        }
    }
};

template<class TransferFunction>
void TransferComputeName(int& id, const char* field, TransferFunction& transfer)
{
    // The wrapper adds a level: the field holds a record, which in turn holds the text under
    // "name".
    StoredComputeName stored{ id };
    transfer.Transfer(stored, field);
}

// Declares the traits of one record and leaves Transfer to be defined below.
// AllowTransferOptimization is false: a record such as ComputeShaderParam holds an id in memory
// but text when stored, so the two layouts differ. The minimum of 4 is a floor, not the size, as a
// name alone already takes a four-byte length.
#define TOLVA_COMPUTE_RECORD_TRAITS(Type, Name)                                                                      \
    template<> struct SerializeTraits<Type>                                                                          \
    {                                                                                                                \
        static const char* GetTypeString() { return Name; }                                                          \
        static bool AllowTransferOptimization() { return false; }                                                    \
        static bool MightContainPPtr() { return false; }                                                             \
        static size_t GetMinStoredSize() { return 4; }                                                               \
        template<class TransferFunction> static void Transfer(Type& data, TransferFunction& transfer);               \
    };

// All traits are declared before the definitions, because the records nest and each specialisation
// must be visible before its first use.
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderParam, "ComputeShaderParam")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderCB, "ComputeShaderCB")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeBufferCounter, "ComputeBufferCounter")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderResource, "ComputeShaderResource")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderBuiltinSampler, "ComputeShaderBuiltinSampler")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderKernel, "ComputeShaderKernel")
TOLVA_COMPUTE_RECORD_TRAITS(ComputeShaderVariant, "ComputeShaderVariant")
#undef TOLVA_COMPUTE_RECORD_TRAITS

template<class TransferFunction>
void SerializeTraits<ComputeShaderParam>::Transfer(ComputeShaderParam& data, TransferFunction& transfer)
{
    TransferComputeName(data.name, "name", transfer);
    transfer.Transfer(data.type, "type");
    transfer.Transfer(data.offset, "offset");
    transfer.Transfer(data.arraySize, "arraySize");
    transfer.Transfer(data.rowCount, "rowCount");
    transfer.Transfer(data.colCount, "colCount");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderCB>::Transfer(ComputeShaderCB& data, TransferFunction& transfer)
{
    TransferComputeName(data.name, "name", transfer);
    transfer.Transfer(data.byteSize, "byteSize");
    transfer.Transfer(data.params, "params");
}

template<class TransferFunction>
void SerializeTraits<ComputeBufferCounter>::Transfer(ComputeBufferCounter& data, TransferFunction& transfer)
{
    transfer.Transfer(data.bindpoint, "bindpoint");
    transfer.Transfer(data.offset, "offset");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderResource>::Transfer(ComputeShaderResource& data, TransferFunction& transfer)
{
    TransferComputeName(data.name, "name", transfer);
    TransferComputeName(data.generatedName, "generatedName", transfer);
    transfer.Transfer(data.bindPoint, "bindPoint");
    transfer.Transfer(data.counter, "counter");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderBuiltinSampler>::Transfer(ComputeShaderBuiltinSampler& data, TransferFunction& transfer)
{
    transfer.Transfer(data.sampler, "sampler");
    transfer.Transfer(data.bindPoint, "bindPoint");
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderKernel>::Transfer(ComputeShaderKernel& data, TransferFunction& transfer)
{
    TransferComputeName(data.name, "name", transfer);
    transfer.Transfer(data.cbs, "cbs");
    transfer.Transfer(data.textures, "textures");
    transfer.Transfer(data.builtinSamplers, "builtinSamplers");
    transfer.Transfer(data.inBuffers, "inBuffers");
    transfer.Transfer(data.outBuffers, "outBuffers");
    transfer.Transfer(data.code, "code");
    // The code is a run of bytes of any length: the five bytes of "code1" need three of padding
    // before the next kernel can start on a multiple of four.
    transfer.Align();
}

template<class TransferFunction>
void SerializeTraits<ComputeShaderVariant>::Transfer(ComputeShaderVariant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.targetRenderer, "targetRenderer");
    transfer.Transfer(data.targetLevel, "targetLevel");
    transfer.Transfer(data.kernels, "kernels");
    transfer.Transfer(data.constantBuffers, "constantBuffers");
    transfer.Transfer(data.resourcesResolved, "resourcesResolved");
    // Keeps the next variant on the same alignment after the flag that ends this one.
    transfer.Align();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    // The base part comes first; for a named shader the stored bytes therefore begin with the
    // name, ahead of the variant count.
    Super::Transfer(transfer);
    transfer.Transfer(m_Variants, "variants");
}
