#include "External/FMOD/FMODTypes.h"

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result)
    {
        case FMOD_OK: return "No errors.";
        case FMOD_ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
        case FMOD_ERR_DSP_CONNECTION: return "DSP connection error.  Connection possibly caused a cyclic dependancy.  Or tried to connect a tree too many units deep (more than 128).";
        case FMOD_ERR_FILE_BAD: return "Error loading file.";
        case FMOD_ERR_FILE_COULDNOTSEEK: return "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format.";
        case FMOD_ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?). ";
        case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
        case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
        case FMOD_ERR_INITIALIZED: return "Cannot call this command after System::init.";
        case FMOD_ERR_INVALID_ADDRESS: return "An invalid address was passed to this function.";
        case FMOD_ERR_INVALID_FLOAT: return "Value passed in was a NaN, Inf or denormalized float.";
        case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used. ";
        case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function. ";
        case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
        case FMOD_ERR_NEEDS3D: return "Tried to call a command on a 2d sound when the command was meant for 3d sound.";
        case FMOD_ERR_NOTREADY: return "Operation could not be performed because specified sound/DSP connection is not ready.";
        case FMOD_ERR_OUTPUT_CREATEBUFFER: return "Error creating hardware sound buffer.";
        case FMOD_ERR_OUTPUT_WRITE: return "The capture output could not write its file (the disk may be full); the capture stops with the frames written.";
        case FMOD_ERR_OUTPUT_INIT: return "Soundcard does not support the minimum features needed for this soundsystem (16bit stereo output).";
        case FMOD_ERR_OUTPUT_NODRIVERS: return "The output device has no drivers installed.  If pre-init, FMOD_OUTPUT_NOSOUND is selected as the output mode.  If post-init, the function just fails.";
        case FMOD_ERR_RECORD: return "An error occured trying to initialize the recording device.";
        case FMOD_ERR_SUBSOUNDS: return "The error occured because the sound referenced contains subsounds when it shouldn't have, or it doesn't contain subsounds when it should have.  The operation may also not be able to be performed on a parent sound.";
        case FMOD_ERR_UNINITIALIZED: return "This command failed because System::init or System::setDriver was not called.";
        case FMOD_ERR_UNSUPPORTED: return "A command issued was not supported by this object.  Possibly a plugin without certain callbacks specified. ";
    }
    return "Unknown error.";
}
