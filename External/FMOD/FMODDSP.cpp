/*
 * Runs the signal graph: units joined by connections, pulled from the output side by Process,
 * which asks its inputs for their blocks, sums them and applies the unit's read callback. To skip
 * silent branches, a connection knows whether it carries sound, and the output unit keeps a sorted
 * list of the carrying ones in m_Carried and a count of the active silent ones in m_ZeroInputs.
 * Whatever can change that answer must end in Recount or RecountOutputs, which pass the change
 * downstream. Changes to the graph are made under the system's mixer lock, and addInput keeps the
 * graph free of loops, on which the recursive walks depend.
 */
#include "External/FMOD/FMODDSP.h"

#include "External/FMOD/FMODChannel.h"
#include "External/FMOD/FMODChannelGroup.h"
#include "External/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>

namespace FMOD
{
namespace
{
// Recursive, since graph calls nest under the lock: release calls remove, which calls
// disconnectAll and addInput.
typedef std::lock_guard<std::recursive_mutex> MixLock;

// sum := in * mix, or sum += in * mix when adding; four samples at a time.
void MixInto(float* sum, const float* in, float mix, size_t count, bool adding)
{
    // The loads and stores are the unaligned kind, so the buffers need no 16-byte alignment. sum
    // and in may be the same buffer, as when Process applies the group volume in place.
    const __m128 mixes = _mm_set1_ps(mix);
    size_t i = 0;
    if (adding)
    {
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps(sum + i, _mm_add_ps(_mm_loadu_ps(sum + i), _mm_mul_ps(_mm_loadu_ps(in + i), mixes)));
        for (; i < count; ++i)
            sum[i] += in[i] * mix;
        return;
    }
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(sum + i, _mm_mul_ps(_mm_loadu_ps(in + i), mixes));
    // The up to three samples left over: a count of 1026 leaves two after 256 steps of four.
    for (; i < count; ++i)
        sum[i] = in[i] * mix;
}

// sum += +0: what adding a unit's zeros would have done, a negative zero turned positive.
void AddZeros(float* sum, size_t count)
{
    const __m128 zeros = _mm_setzero_ps();
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(sum + i, _mm_add_ps(_mm_loadu_ps(sum + i), zeros));
    for (; i < count; ++i)
        sum[i] += 0.0f;
}
}

bool DSPConnection::Carries() const
{
    // A silent input may be skipped only if its zeros times the mix are +0. An infinite mix would
    // give NaN and one with the sign bit set would give -0, so these connections count as carrying
    // and are really computed. setMix lets both infinity and -0.0 through.
    return m_Input->m_Active && (m_Input->Sounds() || !std::isfinite(m_Mix) || std::signbit(m_Mix));
}

void DSPConnection::Recount()
{
    // A connection is in one of three states: its input is inactive and adds nothing, it carries,
    // or it passes zeros. Only differences from the stored state are applied, so repeated calls
    // don't count twice and the spread downstream stops where nothing changes.
    const bool carries = Carries();
    const bool zeros = m_Input->m_Active && !carries;
    if (zeros != m_PassingZeros)
    {
        m_PassingZeros = zeros;
        m_Output->m_ZeroInputs += zeros ? 1 : -1;
    }
    if (carries == m_Carrying)
        return;
    // Set before the call, because CarryingChanged reads it to choose between inserting and
    // erasing.
    m_Carrying = carries;
    m_Output->CarryingChanged(this);
}

FMOD_RESULT DSPConnection::setMix(float volume)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(volume >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_Input->m_System.m_MixLock);
    m_Mix = volume;
    Recount();
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Mix;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getInput(DSP** input)
{
    if (input == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *input = m_Input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutput(DSP** output)
{
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_Output;
    return FMOD_OK;
}

DSP::DSP(System& system, const FMOD_DSP_DESCRIPTION& description)
    : m_System(system)
    , m_Description(description)
{
    // Ends the name even if the caller filled the whole array, since getInfo copies it as it
    // stands.
    m_Description.name[sizeof(m_Description.name) - 1] = 0;
    m_State.instance = this;
    m_State.plugindata = nullptr;
    m_State.speakermask = 0;
    m_UserData = description.userdata;
    for (int i = 0; i < description.numparameters; ++i)
        m_Parameters.push_back(description.paramdesc[i].defaultval);
}

DSP::~DSP()
{
    disconnectAll(true, true);
}

FMOD_RESULT DSP::release()
{
    {
        // Out of the graph first, so that the mixer thread no longer processes the unit while its
        // release callback tears down what processing reads. Its chain stays whole: its inputs
        // join its outputs.
        MixLock lock(m_System.m_MixLock);
        remove();
        m_System.m_Units.Erase(this);
    }
    // A voice that plays the unit ends with it (its end reported on this thread).
    m_System.EndUnitVoices(this);
    // The release callback may still ask for the unit's user data.
    if (m_Description.release != nullptr)
        m_Description.release(&m_State);
    delete this;
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    MixLock lock(m_System.m_MixLock);
    // The neighbours are noted first because disconnectAll deletes the connections that name them.
    // With inputs A and B and outputs C and D, four connections follow: A and B into C, then A and
    // B into D. They are new ones, so mixes set on the old connections are not carried over.
    std::vector<DSP*> inputs, outputs;
    for (const DSPConnection* connection : m_Inputs.Slots())
    {
        if (connection != nullptr)
            inputs.push_back(connection->m_Input);
    }
    for (const DSPConnection* connection : m_Outputs.Slots())
    {
        if (connection != nullptr)
            outputs.push_back(connection->m_Output);
    }
    disconnectAll(true, true);
    for (DSP* output : outputs)
    {
        for (DSP* input : inputs)
            output->addInput(input, nullptr);
    }
    return FMOD_OK;
}

bool DSP::Feeds(const DSP* unit) const
{
    // Follows outputs downstream whether or not units are active, because a loop through an
    // inactive unit would be a loop once it is switched on. A unit feeds itself, so addInput also
    // refuses to connect a unit to itself.
    if (this == unit)
        return true;
    for (const DSPConnection* connection : m_Outputs.Slots())
    {
        if (connection != nullptr && connection->m_Output->Feeds(unit))
            return true;
    }
    return false;
}

bool DSP::Reaches(const DSP* unit) const
{
    if (this == unit)
        return true;
    // Unlike Feeds, this asks whether sound can get through now, so an inactive unit blocks the
    // way. The target itself is accepted before this test.
    if (!m_Active)
        return false;
    for (const DSPConnection* connection : m_Outputs.Slots())
    {
        if (connection != nullptr && connection->m_Output->Reaches(unit))
            return true;
    }
    return false;
}

bool DSP::Sounds() const
{
    // Tells whether the output may be more than zeros. A read callback counts even without input,
    // as it may make sound of its own. Whether the unit is active is left to Carries.
    return !m_Carried.empty() || m_KeepsHistory || (m_Description.read != nullptr && !m_Bypass) ||
           (m_MixOf != nullptr && !m_MixOf->m_Voices.empty());
}

void DSP::CarryingChanged(DSPConnection* input)
{
    // The inputs' slots keep their order through every squeeze of m_Inputs.
    const bool sounded = Sounds();
    // m_Carried stays sorted by input slot, so Process sums the inputs in the order of m_Inputs
    // however often they fall silent and return.
    const auto at = std::lower_bound(m_Carried.begin(), m_Carried.end(), input->m_InputSlot,
                                     [](const DSPConnection* carried, size_t slot) { return carried->m_InputSlot < slot; });
    if (input->m_Carrying)
        m_Carried.insert(at, input);
    else
        m_Carried.erase(at);
    // Goes on downstream only if this unit's own answer has changed; a second carrying input, for
    // one, changes nothing further down.
    if (Sounds() != sounded)
        RecountOutputs();
}

void DSP::RecountOutputs()
{
    for (DSPConnection* connection : m_Outputs.Slots())
    {
        if (connection != nullptr)
            connection->Recount();
    }
}

void DSP::Unlink(DSPConnection* connection)
{
    // The carried list is settled while the connection still has its slot in m_Inputs, by which
    // CarryingChanged finds it; erasing it from the lists first would break that search. The
    // connection is deleted at the end, so pointers to it handed out earlier are no longer valid.
    if (connection->m_Carrying)
    {
        connection->m_Carrying = false;
        connection->m_Output->CarryingChanged(connection);
    }
    if (connection->m_PassingZeros)
        --connection->m_Output->m_ZeroInputs;
    connection->m_Output->m_Inputs.Erase(connection);
    connection->m_Input->m_Outputs.Erase(connection);
    delete connection;
}

FMOD_RESULT DSP::addInput(DSP* input, DSPConnection** connection)
{
    if (input == nullptr || &input->m_System != &m_System)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    // This unit downstream of input's output would loop the signal.
    if (Feeds(input))
        return FMOD_ERR_DSP_CONNECTION;
    // An existing connection between the same units isn't looked for: a second call makes a second
    // one, and the input is then added twice.
    DSPConnection* made = new DSPConnection();
    made->m_Input = input;
    made->m_Output = this;
    m_Inputs.PushBack(made);
    input->m_Outputs.PushBack(made);
    // Comes after both lists have the connection, since CarryingChanged sorts it by its slot.
    made->Recount();
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    MixLock lock(m_System.m_MixLock);
    if (target == nullptr)
        return disconnectAll(true, true);
    // The connections between the two are found in the shorter of the lists that hold them.
    std::vector<DSPConnection*> links;
    const bool fromInputs = m_Inputs.Size() <= target->m_Outputs.Size();
    for (DSPConnection* connection : (fromInputs ? m_Inputs.Slots() : target->m_Outputs.Slots()))
    {
        if (connection != nullptr && connection->m_Input == target && connection->m_Output == this)
            links.push_back(connection);
    }
    const bool fromOutputs = m_Outputs.Size() <= target->m_Inputs.Size();
    for (DSPConnection* connection : (fromOutputs ? m_Outputs.Slots() : target->m_Inputs.Slots()))
    {
        if (connection != nullptr && connection->m_Input == this && connection->m_Output == target)
            links.push_back(connection);
    }
    for (DSPConnection* connection : links)
        Unlink(connection);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    MixLock lock(m_System.m_MixLock);
    // Each Unlink takes the connection out of the list, which is what ends the loop.
    while (inputs && !m_Inputs.Empty())
        Unlink(m_Inputs.Back());
    while (outputs && !m_Outputs.Empty())
        Unlink(m_Outputs.Back());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(m_Inputs.Size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(m_Outputs.Size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    // Cleared before the index check, so a failed call leaves null; ChannelGroup::addDSP relies on
    // this to see that the head has no input.
    if (input != nullptr)
        *input = nullptr;
    // A look-up by position squeezes the list: the mixer thread must not be walking it.
    MixLock lock(m_System.m_MixLock);
    if (index < 0 || index >= int(m_Inputs.Size()))
        return FMOD_ERR_INVALID_PARAM;
    DSPConnection* found = m_Inputs.At(size_t(index));
    if (input != nullptr)
        *input = found->m_Input;
    if (connection != nullptr)
        *connection = found;
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    if (output != nullptr)
        *output = nullptr;
    MixLock lock(m_System.m_MixLock);
    if (index < 0 || index >= int(m_Outputs.Size()))
        return FMOD_ERR_INVALID_PARAM;
    DSPConnection* found = m_Outputs.At(size_t(index));
    if (output != nullptr)
        *output = found->m_Output;
    if (connection != nullptr)
        *connection = found;
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight)
{
    // Copies the whole name array, so the caller's buffer must be at least that large.
    if (name != nullptr)
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
    if (version != nullptr)
        *version = m_Description.version;
    if (channels != nullptr)
        *channels = m_Description.channels;
    if (configWidth != nullptr)
        *configWidth = m_Description.configwidth;
    if (configHeight != nullptr)
        *configHeight = m_Description.configheight;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    MixLock lock(m_System.m_MixLock);
    m_Bypass = bypass;
    // A bypassed read callback no longer makes the unit sound, so its outputs may now be skipped,
    // or be needed again when the bypass ends.
    RecountOutputs();
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    if (bypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = m_Bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    MixLock lock(m_System.m_MixLock);
    m_Active = active;
    // An inactive unit is dropped from both the carrying inputs and the zero count of the units it
    // feeds.
    RecountOutputs();
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= int(m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& parameter = m_Description.paramdesc[index];
    // The negated range test also refuses NaN.
    if (!(value >= parameter.min && value <= parameter.max))
        return FMOD_ERR_INVALID_PARAM;
    // The lock keeps the callback from changing the unit's state while the mixer is inside its
    // read callback.
    MixLock lock(m_System.m_MixLock);
    m_Parameters[size_t(index)] = value;
    return m_Description.setparameter != nullptr ? m_Description.setparameter(&m_State, index, value) : FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valueString, int valueStringLength)
{
    if (index < 0 || index >= int(m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    // The stored value is the starting point, and the unit's own callback may replace it and
    // supply the text. Without one, 0.5 reads "0.50".
    float got = m_Parameters[size_t(index)];
    char text[32] = "";
    if (m_Description.getparameter != nullptr)
    {
        const FMOD_RESULT result = m_Description.getparameter(&m_State, index, &got, text);
        if (result != FMOD_OK)
            return result;
    }
    else
        std::snprintf(text, sizeof(text), "%.2f", got);
    if (value != nullptr)
        *value = got;
    if (valueString != nullptr && valueStringLength > 0)
    {
        // strncpy doesn't end a string it has to cut, so the last byte is set by hand: "0.50" with
        // length 3 gives "0.".
        std::strncpy(valueString, text, size_t(valueStringLength) - 1);
        valueString[valueStringLength - 1] = 0;
    }
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(m_Parameters.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::reset()
{
    // Held so that the unit isn't reset in the middle of a block.
    MixLock lock(m_System.m_MixLock);
    return m_Description.reset != nullptr ? m_Description.reset(&m_State) : FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = &m_System;
    return FMOD_OK;
}

const float* DSP::Process(unsigned int frames, int channels, uint64_t blockClock)
{
    const size_t count = size_t(frames) * channels;
    // A unit with several outputs is asked once by each of them in a block; the clock makes it
    // compute once and hand out the same result after that. Running it again would advance its
    // voices and its callback twice.
    if (m_ProcessedClock == blockClock && m_Output.size() == count)
        return m_Output.data();
    // The first input is written, the others added; zeros when there is none. Only the inputs
    // that carry are processed: an active one that carries nothing would add zeros, which are
    // added once at the end.
    m_Sum.resize(count);
    float* sum = m_Sum.data();
    bool written = false;
    for (const DSPConnection* connection : m_Carried)
    {
        const float* in = connection->m_Input->Process(frames, channels, blockClock);
        const float mix = connection->m_Mix;
        // The common case of a first input at full level is a plain copy. With inputs a at 1 and b
        // at 0.5, a is copied and then b * 0.5 is added.
        if (!written && mix == 1.0f)
            std::memcpy(sum, in, count * sizeof(float));
        else
            MixInto(sum, in, mix, count, written);
        written = true;
    }
    // The cleared buffer is already +0, so silent inputs matter only after something was written.
    if (!written)
        std::memset(sum, 0, count * sizeof(float));
    else if (m_ZeroInputs > 0)
        AddZeros(sum, count);
    if (m_MixOf != nullptr)
    {
        // The group's voices in the order of their channel indices.
        const float rate = float(m_System.m_SampleRate);
        for (Channel* channel : m_MixOf->m_Voices)
            channel->Mix(m_Sum.data(), frames, channels, blockClock, rate);
    }
    m_Output.resize(count);
    if (m_Description.read != nullptr && !m_Bypass)
    {
        // A failing unit keeps what it wrote; the mix goes on.
        std::memcpy(m_Output.data(), m_Sum.data(), count * sizeof(float));
        m_Description.read(&m_State, m_Sum.data(), m_Output.data(), frames, channels, channels);
    }
    else
        m_Output.swap(m_Sum);
    // The volume comes last and changes m_Output itself, so the group's history and the units
    // above get the scaled sound. A volume of 1 skips the pass.
    if (m_HeadsGroup && m_GroupVolume != 1.0f)
        MixInto(m_Output.data(), m_Output.data(), m_GroupVolume, count, false);
    // Marks the output as belonging to this block; ChannelGroup also compares this clock to tell
    // whether its head was processed or passed by.
    m_ProcessedClock = blockClock;
    return m_Output.data();
}
}
