#pragma once
// The other project files that share a project file's work folder: every project file in the same
// folder finds its measurement files and item pictures in the one DAQ/ folder beside them. A road
// that would change or remove such a file asks here first who else relies on it, so that one
// project never changes another's data without the user knowing.
#include <set>
#include <string>
#include <vector>

#include "platform/elements/MElementList.h"

class CWorkFolderUsers
{
public:
    // Reads the other project files of projectFile's folder (never projectFile itself). A file that
    // cannot be read as a project file names nothing: the program could not open it either.
    explicit CWorkFolderUsers(const std::string& projectFile);

    // The other project files (their file names, sorted) that name any of the given measurement
    // files (file names in the work folder).
    std::vector<std::string> UsersOfMeasurementFiles(const std::set<std::string>& names) const;
    // The other project files whose model holds the item, and so list its pictures.
    std::vector<std::string> UsersOfItem(const std::string& item) const;

    // The other project files of projectFile's folder that name a measurement file, there on the
    // disk, of a data set of the given DAQ projects (universal-file projects have none).
    static std::vector<std::string> OfMeasurementFiles(const std::string& projectFile, const CMElementList& projects);

    // Whether a file of that name in the folder is a project file of the user's: not hidden, and
    // ".orv" in any case ("TWIN.ORV" too).
    static bool IsProjectFileName(const std::string& name);

    // The names as one line of a message ("a.orv, b.orv").
    static std::string Join(const std::vector<std::string>& names);

private:
    struct SUser
    {
        std::string name;
        std::set<std::string> measurementFiles;
        std::set<std::string> items;
    };
    std::vector<SUser> m_users;
};
