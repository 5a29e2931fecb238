// Scripted doubles are added beside this file.
