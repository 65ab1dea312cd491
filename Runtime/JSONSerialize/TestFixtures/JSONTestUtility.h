#pragma once

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"

#include <gtest/gtest.h>

// Writes one value under name into a fresh writer and renders it.
template<class T>
TolvaStr WriteJSONValue(T& value, const char* name, bool prettyPrint = false, TransferMetaFlags metaFlags = kNoTransferFlags)
{
    JSONWrite writer(kCopyTransfer);
    writer.Transfer(value, name, metaFlags);
    TolvaStr text;
    writer.OutputToString(text, prettyPrint);
    return text;
}

// Writes an object's fields as the root object.
template<class T>
TolvaStr WriteJSONObject(T& object, bool prettyPrint = false)
{
    JSONWrite writer(kCopyTransfer);
    object.Transfer(writer);
    TolvaStr text;
    writer.OutputToString(text, prettyPrint);
    return text;
}

// Reads an object's fields from text, which must parse.
template<class T>
void ReadJSONObject(const char* text, T& object)
{
    JSONRead reader(text, kCopyTransfer, kMemDefault);
    ASSERT_EQ(0, reader.GetParseErrorCode()) << text;
    object.Transfer(reader);
}

// Reads the member name of text into value; answers DidReadLastProperty.
template<class T>
bool ReadJSONValue(const char* text, const char* name, T& value, TransferMetaFlags metaFlags = kNoTransferFlags)
{
    JSONRead reader(text, kCopyTransfer, kMemDefault);
    EXPECT_EQ(0, reader.GetParseErrorCode()) << text;
    reader.Transfer(value, name, metaFlags);
    return reader.DidReadLastProperty();
}
