/*
 * Decodes a frame's word stream strictly from front to back. Read takes everything through Next,
 * Skip and String, which share one position and one failure flag, so each field must be consumed
 * even if it is not kept. Running past the end sets the flag for good and yields zeros, which lets
 * the loops stop without checking every read. A reader serves one Read, since the position is not
 * reset.
 */
#pragma once

// Test helper: reads a serialized profiler frame back into its threads, samples and markers, so
// tests check what the editor and the ".data" log receive.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct ReadFrameSample
{
    uint32_t elapsedUS;
    uint32_t startUS;
    uint32_t childCount;
    std::string marker;     // empty for a sample without one
    uint32_t markerWord;
};

struct ReadFrameThread
{
    std::string groupName;
    std::string threadName;
    std::vector<ReadFrameSample> samples;
    std::vector<int32_t> gpuElapsedUS;
    std::vector<uint32_t> warnings;
};

struct ReadFrame
{
    // Set only at the very end of Read; a frame that was cut short can still hold the parts read
    // before that.
    bool valid = false;
    uint32_t durationUS = 0;
    int32_t gpuTimeUS = 0;
    std::vector<uint32_t> classCounts;      // the sparse (class ID, count) words
    std::vector<uint32_t> sections;         // rendering to the spare sections, in order
    std::vector<ReadFrameThread> threads;
};

class ProfilerFrameReader
{
public:
    explicit ProfilerFrameReader(const std::vector<uint32_t>& words) : m_Words(words) {}

    ReadFrame Read()
    {
        ReadFrame frame;
        if (Next() != 1 || Next() != 0x20140726)
            return frame;
        Skip(3);
        frame.durationUS = Next();
        frame.gpuTimeUS = static_cast<int32_t>(Next());
        Skip(15 + 14);
        for (uint32_t word = Next(); word != 0xFFFFFFFF && !m_Failed; word = Next())
            frame.classCounts.push_back(word);
        Skip(16);
        // The section sizes add up to 203 words.
        for (int i = 0; i < 47 + 13 + 28 + 19 + 20 + 3 + 43 + 30; i++)
            frame.sections.push_back(Next());
        Skip(Next() * 16);
        // This length is in bytes, while the stream moves in words: 12 bytes are 3 words.
        Skip(Next() / 4);
        const uint32_t threadCount = Next();
        for (uint32_t t = 0; t < threadCount && !m_Failed; t++)
        {
            ReadFrameThread thread;
            thread.groupName = String();
            thread.threadName = String();
            const uint32_t samples = Next();
            for (uint32_t s = 0; s < samples && !m_Failed; s++)
            {
                ReadFrameSample sample = {};
                sample.elapsedUS = Next();
                sample.startUS = Next();
                sample.childCount = Next();
                thread.samples.push_back(sample);
            }
            const uint32_t gpuSamples = Next();
            for (uint32_t g = 0; g < gpuSamples && !m_Failed; g++)
            {
                thread.gpuElapsedUS.push_back(static_cast<int32_t>(Next()));
                // A GPU sample takes three words, of which only the first is kept.
                Skip(2);
            }
            Skip(Next() * 2);
            // The markers follow all the timings, one flag per sample in the same order. Text and
            // a marker word follow only a flag of 1.
            for (ReadFrameSample& sample : thread.samples)
                if (Next() == 1)
                {
                    sample.marker = String();
                    sample.markerWord = Next();
                }
            const uint32_t warnings = Next();
            for (uint32_t w = 0; w < warnings && !m_Failed; w++)
                thread.warnings.push_back(Next());
            frame.threads.push_back(thread);
        }
        // Next is evaluated first, so the position is already behind the end mark when it is
        // compared with the size. Extra words after the mark make the frame invalid.
        frame.valid = Next() == 0xAFAFAFAF && !m_Failed && m_Position == m_Words.size();
        return frame;
    }

private:
    uint32_t Next()
    {
        if (m_Position >= m_Words.size())
        {
            m_Failed = true;
            return 0;
        }
        return m_Words[m_Position++];
    }
    void Skip(size_t count)
    {
        for (size_t i = 0; i < count && !m_Failed; i++)
            Next();
    }
    // Text fills whole words and ends at its first zero byte; the rest of that word is dropped.
    // Four letters therefore need a second word for the zero. Past the end, Next returns 0, which
    // ends the text too.
    std::string String()
    {
        std::string text;
        for (;;)
        {
            const uint32_t word = Next();
            char bytes[4];
            std::memcpy(bytes, &word, 4);
            for (char c : bytes)
                if (c == 0)
                    return text;
                else
                    text += c;
            if (m_Failed)
                return text;
        }
    }

    // A reference, so the words must outlive the reader.
    const std::vector<uint32_t>& m_Words;
    size_t m_Position = 0;
    bool m_Failed = false;
};
