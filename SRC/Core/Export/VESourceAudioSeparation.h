#pragma once
// The clip operations that copy a video clip's sound into an audio file of
// its own, in "SeparateAudio/<project folder>" of the user's Library folder,
// and mark the clip as separated. The sound track is copied as it is into a
// QuickTime file named "<source ID>_<clip name>.m4a"; the name is always one
// safe path component. The copy runs on its own queue ("getVideoAudio"); the
// completion gets the written path, or the empty text when the clip could
// not be separated, on the main queue.

#include <QString>

#include <functional>
#include <memory>

class VESource;

namespace vesourceaudio {

// The output file of a clip's separated sound (the folder is not made here).
QString separatedAudioPath(const VESource& source);
// Builds the path, makes the folder and copies (see separateAudioWithVideoPath).
void separateAudio(const std::shared_ptr<VESource>& source, std::function<void(const QString&)> complete);
// Only a video clip not yet separated is served; for any other clip nothing
// happens and the completion is not called.
void separateAudioWithVideoPath(const std::shared_ptr<VESource>& source, const QString& videoPath,
                                const QString& exportPath, std::function<void(const QString&)> complete);

} // namespace vesourceaudio
