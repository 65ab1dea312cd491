#pragma once

#include "External/VideoInput/V4L2Device.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A capture device node as a driver presents it, for tests: it answers the video ioctls the
// capture code uses, grants sizes up to its largest, pads lines, hands out frame buffers from
// its own memory and delivers the frames a test gives it. Installed as the device opener, it
// serves the nodes a test made; every other path fails to open.
struct FakeV4L2Node
{
    std::string card = "Fake Camera";
    uint32_t    capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<uint32_t> formats = { V4L2_PIX_FMT_YUYV };
    int         maxWidth = 640;
    int         maxHeight = 480;
    std::map<uint32_t, std::pair<int, int>> formatMaxSizes;   // in place of the above, by format
    int         linePadding = 0;        // bytes added to each line
    uint32_t    grantedBuffers = 4;     // at most; 0 refuses buffers
    bool        timePerFrame = true;

    // State the capture code changes.
    v4l2_pix_format format = {};
    v4l2_fract  timeperframe = { 1, 30 };
    std::vector<std::vector<uint8_t>> buffers;
    std::deque<uint32_t> queued;
    std::deque<uint32_t> done;
    std::vector<uint32_t> doneBytes;    // bytesused, by buffer
    std::vector<uint32_t> doneFlags;
    bool        streaming = false;
    bool        unplugged = false;
    int         openCount = 0;
    int         mappedCount = 0;

    FakeV4L2Node()
    {
        format.width = 320;
        format.height = 240;
        format.pixelformat = formats.front();
    }

    // A frame of the current format finishes in the first queued buffer; bytes may be short.
    bool Deliver(const std::vector<uint8_t>& bytes, uint32_t flags = 0)
    {
        if (!streaming || queued.empty())
            return false;
        const uint32_t index = queued.front();
        queued.pop_front();
        std::vector<uint8_t>& buffer = buffers[index];
        std::memcpy(buffer.data(), bytes.data(), bytes.size() < buffer.size() ? bytes.size() : buffer.size());
        doneBytes[index] = static_cast<uint32_t>(bytes.size());
        doneFlags[index] = flags;
        done.push_back(index);
        return true;
    }

    static std::map<std::string, std::shared_ptr<FakeV4L2Node>>& Nodes()
    {
        static std::map<std::string, std::shared_ptr<FakeV4L2Node>> nodes;
        return nodes;
    }
};

class FakeV4L2Device : public V4L2Device
{
public:
    explicit FakeV4L2Device(std::shared_ptr<FakeV4L2Node> node) : m_Node(std::move(node)) { ++m_Node->openCount; }
    ~FakeV4L2Device() override { --m_Node->openCount; }

    static std::unique_ptr<V4L2Device> Open(const std::string& path)
    {
        auto found = FakeV4L2Node::Nodes().find(path);
        if (found == FakeV4L2Node::Nodes().end())
        {
            errno = ENOENT;
            return nullptr;
        }
        return std::unique_ptr<V4L2Device>(new FakeV4L2Device(found->second));
    }

    int Control(unsigned long request, void* argument) override
    {
        FakeV4L2Node& node = *m_Node;
        if (node.unplugged)
            return Error(ENODEV);
        switch (request)
        {
        case VIDIOC_QUERYCAP:
        {
            v4l2_capability& capability = *static_cast<v4l2_capability*>(argument);
            capability = {};
            std::snprintf(reinterpret_cast<char*>(capability.card), sizeof(capability.card), "%s", node.card.c_str());
            capability.capabilities = node.capabilities;
            return 0;
        }
        case VIDIOC_ENUM_FMT:
        {
            v4l2_fmtdesc& description = *static_cast<v4l2_fmtdesc*>(argument);
            if (description.index >= node.formats.size())
                return Error(EINVAL);
            description.pixelformat = node.formats[description.index];
            return 0;
        }
        case VIDIOC_G_FMT:
            static_cast<v4l2_format*>(argument)->fmt.pix = node.format;
            return 0;
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT:
        {
            if (request == VIDIOC_S_FMT && (node.streaming || !node.buffers.empty()))
                return Error(EBUSY);
            v4l2_pix_format& pix = static_cast<v4l2_format*>(argument)->fmt.pix;
            bool offered = false;
            for (uint32_t format : node.formats)
                offered = offered || format == pix.pixelformat;
            if (!offered)
                pix.pixelformat = node.formats.front();
            int maxWidth = node.maxWidth;
            int maxHeight = node.maxHeight;
            auto limit = node.formatMaxSizes.find(pix.pixelformat);
            if (limit != node.formatMaxSizes.end())
            {
                maxWidth = limit->second.first;
                maxHeight = limit->second.second;
            }
            pix.width = pix.width < static_cast<uint32_t>(maxWidth) ? (pix.width < 2 ? 2 : pix.width) : maxWidth;
            pix.height = pix.height < static_cast<uint32_t>(maxHeight) ? (pix.height < 2 ? 2 : pix.height) : maxHeight;
            pix.width &= ~1u;
            const bool compressed = pix.pixelformat == V4L2_PIX_FMT_MJPEG;
            pix.bytesperline = compressed ? 0 : LineBytes(pix.pixelformat, pix.width) + node.linePadding;
            pix.sizeimage = compressed ? pix.width * pix.height * 2 : FrameBytes(pix);
            pix.field = V4L2_FIELD_NONE;
            if (request == VIDIOC_S_FMT)
                node.format = pix;
            return 0;
        }
        case VIDIOC_G_PARM:
        case VIDIOC_S_PARM:
        {
            v4l2_streamparm& parameters = *static_cast<v4l2_streamparm*>(argument);
            if (request == VIDIOC_S_PARM && node.timePerFrame)
                node.timeperframe = parameters.parm.capture.timeperframe;
            parameters.parm.capture.capability = node.timePerFrame ? V4L2_CAP_TIMEPERFRAME : 0;
            parameters.parm.capture.timeperframe = node.timeperframe;
            return 0;
        }
        case VIDIOC_REQBUFS:
        {
            v4l2_requestbuffers& request = *static_cast<v4l2_requestbuffers*>(argument);
            if (request.memory != V4L2_MEMORY_MMAP || node.streaming || node.mappedCount != 0)
                return Error(EBUSY);
            const uint32_t count = request.count < node.grantedBuffers ? request.count : node.grantedBuffers;
            if (request.count != 0 && count == 0)
                return Error(ENOMEM);
            node.buffers.assign(count, std::vector<uint8_t>(node.format.sizeimage));
            node.doneBytes.assign(count, 0);
            node.doneFlags.assign(count, 0);
            node.queued.clear();
            node.done.clear();
            request.count = count;
            return 0;
        }
        case VIDIOC_QUERYBUF:
        {
            v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            if (buffer.index >= node.buffers.size())
                return Error(EINVAL);
            buffer.length = static_cast<uint32_t>(node.buffers[buffer.index].size());
            buffer.m.offset = buffer.index * kOffsetStep;
            return 0;
        }
        case VIDIOC_QBUF:
        {
            const v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            if (buffer.index >= node.buffers.size())
                return Error(EINVAL);
            for (uint32_t index : node.queued)
                if (index == buffer.index)
                    return Error(EINVAL);
            node.queued.push_back(buffer.index);
            return 0;
        }
        case VIDIOC_DQBUF:
        {
            if (!node.streaming)
                return Error(EINVAL);
            if (node.done.empty())
                return Error(EAGAIN);
            v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            buffer.index = node.done.front();
            node.done.pop_front();
            buffer.bytesused = node.doneBytes[buffer.index];
            buffer.flags = node.doneFlags[buffer.index];
            return 0;
        }
        case VIDIOC_STREAMON:
            node.streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            node.streaming = false;
            node.queued.clear();
            node.done.clear();
            return 0;
        default:
            return Error(ENOTTY);
        }
    }
    void* Map(size_t length, size_t offset) override
    {
        const size_t index = offset / kOffsetStep;
        if (offset % kOffsetStep != 0 || index >= m_Node->buffers.size() || length != m_Node->buffers[index].size())
            return nullptr;
        ++m_Node->mappedCount;
        return m_Node->buffers[index].data();
    }
    void Unmap(void*, size_t) override { --m_Node->mappedCount; }

    static uint32_t LineBytes(uint32_t format, uint32_t width)
    {
        switch (format)
        {
        case V4L2_PIX_FMT_RGB24:
        case V4L2_PIX_FMT_BGR24: return width * 3;
        case V4L2_PIX_FMT_XBGR32:
        case V4L2_PIX_FMT_ABGR32:
        case V4L2_PIX_FMT_RGBA32:
        case V4L2_PIX_FMT_RGBX32: return width * 4;
        case V4L2_PIX_FMT_YUYV:
        case V4L2_PIX_FMT_YVYU:
        case V4L2_PIX_FMT_UYVY: return width * 2;
        default: return width;
        }
    }
    static uint32_t FrameBytes(const v4l2_pix_format& pix)
    {
        const bool halfChroma = pix.pixelformat == V4L2_PIX_FMT_NV12 || pix.pixelformat == V4L2_PIX_FMT_NV21 ||
                                pix.pixelformat == V4L2_PIX_FMT_YUV420 || pix.pixelformat == V4L2_PIX_FMT_YVU420;
        return halfChroma ? pix.bytesperline * pix.height * 3 / 2 : pix.bytesperline * pix.height;
    }

private:
    enum : size_t { kOffsetStep = 4096 * 1024 };
    static int Error(int code)
    {
        errno = code;
        return -1;
    }
    std::shared_ptr<FakeV4L2Node> m_Node;
};
