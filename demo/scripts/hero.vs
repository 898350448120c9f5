// The main character's own object: its name is what the scripts and the patch know it by.
object hero { }
